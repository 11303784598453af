// CD drive: placeholder until CD audio lands.
#include "platform/platform.h"

namespace plat {

bool CdQuery(CdStatus& status)
{
    status = {};
    return false;
}
void CdPlayTrack(int) {}
void CdPause() {}
void CdResume() {}
void CdStop() {}
void CdEject() {}

}  // namespace plat
