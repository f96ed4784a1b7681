#include "generator.h"
namespace kadro::gen {
Blobs makeCursors() { return {}; }
}
