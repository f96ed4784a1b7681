#include "generator.h"
namespace kadro::gen {
Blobs makeSounds() { return {}; }
}
