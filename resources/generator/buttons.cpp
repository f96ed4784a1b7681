#include "art.h"
#include "generator.h"
namespace kadro::gen {
Pictures makeButtons(const Fonts&) { return {}; }
}
