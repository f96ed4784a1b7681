#include "art.h"
#include "generator.h"
namespace kadro::gen {
Pictures makePictures(const Fonts&) { return {}; }
}
