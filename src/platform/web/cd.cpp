// A browser has no CD drive: every query finds no disc and every command is refused, as on a
// machine without a drive.
#include "platform/platform.h"

namespace plat {

bool CdQuery(CdStatus& status)
{
    status = CdStatus{};
    return false;
}

void CdPlayTrack(int) {}
void CdPause() {}
void CdResume() {}
void CdStop() {}
void CdEject() {}

}  // namespace plat
