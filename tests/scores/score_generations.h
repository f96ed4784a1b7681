#pragma once
// The lists the crash test's writer writes: generation g gives every place the name "gen<g>"
// and a score from which g can be read back, so a reader can tell which write a value came from.
#include "scores/best_list.h"
#include "scores/score_text.h"

#include <optional>

namespace kadro::test {

inline constexpr int kPointValues = kMaxPoints + 1;

inline BestList generationList(int g) {
    BestList list;
    for (int i = 0; i < kPlaces; ++i) {
        list.names[i] = nameText(i + 1, QStringLiteral("gen%1").arg(g));
        list.pu[i] = g % kPointValues;
        list.se[i] = (g / kPointValues) % (kGameSeconds + 1);
        list.scores[i] = scoreText(list.pu[i], list.se[i]);
    }
    return list;
}

// The generations of the ten list values in the order they are written (BL1, PT1, ... PT5);
// nothing when a value is not one the writer makes.
inline std::optional<std::array<int, 2 * kPlaces>> generationsOf(const BestList& list) {
    std::array<int, 2 * kPlaces> out{};
    for (int i = 0; i < kPlaces; ++i) {
        const QString name = list.names[i];
        const qsizetype dot = name.indexOf(u'.');
        bool ok = false;
        const int g = name.mid(5, dot - 5).toInt(&ok);
        if (!name.startsWith(QString::number(i + 1) + QStringLiteral(" gen")) || !ok ||
            name != nameText(i + 1, QStringLiteral("gen%1").arg(g)))
            return std::nullopt;
        out[2 * i] = g;
        out[2 * i + 1] = list.pu[i] + kPointValues * list.se[i];
        if (list.scores[i] != scoreText(list.pu[i], list.se[i])) return std::nullopt;
    }
    return out;
}

} // namespace kadro::test
