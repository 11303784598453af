#!/bin/bash
# The developer documents name files, tests and functions that exist: a rename that leaves the
# map behind fails here.
set -u
source "$(dirname "$0")/lib.bash"
cd "$MIVORA_SOURCE_DIR"

python3 - "$MIVORA_BUILD_DIR" docs/ARCHITECTURE.md docs/FIDELITY.md CONTRIBUTING.md <<'PY'
import os, re, subprocess, sys
build, docs = sys.argv[1], sys.argv[2:]
listed = subprocess.run(['ctest', '-N'], cwd=build, capture_output=True, text=True).stdout
tests = set(re.findall(r'Test\s+#\d+: (\S+)', listed))
suites = {part for t in tests for part in t.split('/') if '.' in part}
bad = 0
for doc in docs:
    for token in sorted(set(re.findall(r'`([^`\s]+)`', open(doc).read()))):
        token = token.rstrip('()')
        if re.fullmatch(r'(src|tools|tests|scripts|bench|fuzz|docs|web|man|issue)/[\w./-]*\w', token):
            ok = os.path.exists(token)
        elif re.fullmatch(r'(app|flow|viewer|article|sound|data|core|setup|platform)/[\w./-]*\.(cpp|h)', token):
            ok = os.path.exists('src/' + token)
        elif re.fullmatch(r'e2e\.\w+', token):
            ok = token in tests
        elif re.fullmatch(r'[A-Z]\w*\.[A-Z]\w*|[A-Z]\w*\.\*', token):
            ok = token in suites or (token.endswith('.*') and any(s.startswith(token[:-1]) for s in suites))
        else:
            continue
        if not ok:
            print(f'{doc}: {token} names nothing that exists')
            bad = 1
sys.exit(bad)
PY
check "the documents name what exists" test $? = 0
finish
