#include "generator.h"
namespace kadro::gen {
QByteArray makeInfoDocument(const Fonts&, const Pictures&) { return {}; }
}
