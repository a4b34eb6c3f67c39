#include "platform/faults.h"

namespace plat {
Faults faults;
}  // namespace plat
