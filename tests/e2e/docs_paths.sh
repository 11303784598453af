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
# Every file name of the tree, for the names a document gives without their folder.
files = {name for top in ('src', 'tools', 'tests', 'bench', 'fuzz', 'web')
         for _, _, names in os.walk(top) for name in names}
bad = 0
for doc in docs:
    for token in sorted(set(re.findall(r'`([^`\s]+)`', open(doc).read()))):
        token = token.rstrip('()')
        if re.fullmatch(r'(src|tools|tests|scripts|bench|fuzz|docs|web|man|issue)/[\w./-]*\w', token):
            ok = os.path.exists(token)
        elif re.fullmatch(r'(app|flow|check|viewer|article|sound|data|core|setup|platform)/[\w./-]*\.(cpp|h)', token):
            ok = os.path.exists('src/' + token)
        elif re.fullmatch(r'[\w-]+\.(cpp|h|js)', token):
            ok = token in files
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

# The architecture's state tables hold to the code: every record and every mutable variable at
# file scope in src/ is in one of them, and each file that assigns to one (a grep of its
# assignments, as check-extern.sh does for externs) is named in its row's "written by" (or
# "reset") column: by its name, its folder, or a function it defines.
python3 - docs/ARCHITECTURE.md <<'PY'
import os, re, sys
doc = open(sys.argv[1]).read()
sources = {}
for top in ('src', 'tools'):
    for folder, _, files in os.walk(top):
        for name in files:
            if name.endswith(('.cpp', '.h')):
                sources[os.path.join(folder, name)] = open(os.path.join(folder, name), errors='replace').read()
bad = 0

def report(text):
    global bad
    print(f'docs/ARCHITECTURE.md: {text}')
    bad = 1

def rows(heading):
    """The rows of the first table under a heading, as lists of cells."""
    if heading not in doc:
        report(f'no table headed {heading}')
        return []
    part = heading + doc.split(heading, 1)[1]
    table = re.search(r'((?:^\|.*\n)+)', part, re.M).group(1).splitlines()
    return [[c.strip() for c in line.strip('|').split('|')] for line in table[2:]]

def names(cell):
    """The backticked names of a cell, outside parentheses."""
    return re.findall(r'`([^`]+)`', re.sub(r'\([^)]*\)', '', cell))

def defines(function):
    """The files that define a function: its name at the head of a line that is no declaration."""
    head = re.compile(r'^[A-Za-z][^;(=]*\b' + re.escape(function) + r'\s*\(')
    return {f for f, text in sources.items() if f.endswith('.cpp') and any(
        head.match(line) and ('{' in line or not line.rstrip().endswith(';'))
        for line in text.splitlines())}

def resolve(token):
    """The files a token of a "written by" cell stands for."""
    token = token.rstrip('()')
    if '/' in token or token.endswith(('.cpp', '.h')):
        return {f for f in sources if f == token or f.endswith('/' + token) or
                ('/' + token.rstrip('/') + '/') in '/' + f or f.startswith(token)}
    return defines(token)

def writers(name):
    assign = re.compile(r'(?<![\w.>:])' + re.escape(name) +
                        r'\b(?:\s*(?:\.|->)\s*\w+|\[[^\]]*\])*\s*(?:=(?!=)|\+=|-=|\|=|&=|\+\+|--|'
                        r'\.(?:store|fetch_\w+|exchange|push_back|clear|assign|erase|insert|emplace\w*)\()'
                        r'|(?:\+\+|--|(?<!&)&(?!&)|std::swap\()\s*' + re.escape(name) + r'\b')
    found = set()
    for f, text in sources.items():
        for line in text.splitlines():
            code = line.split('//')[0]
            if assign.search(code) and not re.match(r'\s*(extern|return)\b', code):
                found.add(f)
    return found

listed, local = set(), set()
for cells in rows('| record | header | written by | reset |') + rows('| file | state | what it is |'):
    if len(cells) == 3:  # file-local: only its file can write it
        for f in {f for token in re.findall(r'`([^`]+)`', cells[0]) for f in resolve(token)}:
            local.update((f, name) for name in names(cells[1]))
        continue
    allowed = set()
    for cell in cells[2:]:
        for token in re.findall(r'`([^`]+)`', cell):
            allowed |= resolve(token)
    for record in names(cells[0]):
        listed.add(record)
        for f in sorted(writers(record) - allowed):
            report(f'`{record}` is written in {f}, which its row does not name')

# Mutable variables at file scope (a definition at the start of a line, not a constant) and the
# static ones inside functions.
definition = re.compile(r'^(?:static )?(?:alignas\([^)]*\) )?(?!(?:constexpr|const|using|typedef|extern|return|namespace|'
                        r'struct|class|enum|template)\b)[A-Za-z_][\w:<>, *]*[ *&]+([A-Za-z_]\w*)'
                        r'(?:\[[^\]]*\])*(?: = [^;]*| ?\{[^;]*\})?;$', re.M)
inside = re.compile(r'^\s+static (?!(?:constexpr|const)\b)[A-Za-z_][\w:<>, *]*[ *&]+([A-Za-z_]\w*)'
                    r'(?:\[[^\]]*\])*(?: = [^;]*| ?\{[^;]*\})?;$', re.M)
for f, text in sorted(sources.items()):
    if f.startswith('src/') and f.endswith('.cpp'):
        code = re.sub(r'\s*//.*$', '', text, flags=re.M)
        for name in definition.findall(code) + inside.findall(code):
            if name not in listed and (f, name) not in local:
                report(f'{f} keeps `{name}`, which no state table lists')
sys.exit(bad)
PY
check "the state tables name every record and who writes it" test $? = 0

# The layer table's main files are in their layer's folder.
python3 - docs/ARCHITECTURE.md <<'PY'
import os, re, sys
doc = open(sys.argv[1]).read()
bad = 0
for layer, files in re.findall(r'^\| `(\w+)` \|[^|]*\|([^|]*)\|$', doc.split('## Layers', 1)[1].split('\n## ', 1)[0], re.M):
    for name in re.findall(r'`([\w-]+\.(?:cpp|h))`', files):
        if not os.path.exists(f'src/{layer}/{name}') and name != 'main.cpp':
            print(f'docs/ARCHITECTURE.md: {name} is not in src/{layer}/')
            bad = 1
sys.exit(bad)
PY
check "the layer table's files are in their layers" test $? = 0
finish
