#include "workbench/StopPoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace workbench {

bool HasSettings(const sim::Breakpoint& b) {
    return !b.enabled || !b.condition.Empty() || b.hitCount > 1;
}

int KeptLineIn(const Program& program, const KeptLine& kept) {
    const auto fits = [&](int line) {
        return line >= 0 && static_cast<size_t>(line) < program.Listing().size() &&
               program.FirstAddress(line) >= 0 &&
               ListingStatement(program.Listing()[static_cast<size_t>(line)]) == kept.statement;
    };
    const int count = static_cast<int>(program.Listing().size());
    for (int distance = 0; distance < count; ++distance) {
        if (fits(kept.line - distance)) return kept.line - distance;
        if (fits(kept.line + distance)) return kept.line + distance;
    }
    return -1;
}

QString KeptText(const KeptStopPoints& points) {
    QJsonArray lines;
    for (const KeptLine& k : points.lines)
        lines.append(QJsonObject{{"line", k.line},
                                 {"statement", QString::fromStdString(k.statement)},
                                 {"condition", QString::fromStdString(k.condition)},
                                 {"hitCount", QString::number(k.hitCount)},
                                 {"enabled", k.enabled}});
    QJsonArray watches;
    for (const sim::Watch& w : points.watches)
        watches.append(
            QJsonObject{{"watch", QString::fromStdString(w.Text())}, {"enabled", w.enabled}});
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"breakpoints", lines}, {"watches", watches}})
            .toJson(QJsonDocument::Compact));
}

KeptStopPoints ReadKeptText(const QString& text) {
    KeptStopPoints points;
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const QJsonValue& v : root.value("breakpoints").toArray()) {
        const QJsonObject o = v.toObject();
        KeptLine k;
        k.line = o.value("line").toInt(-1);
        k.statement = o.value("statement").toString().toStdString();
        k.condition = o.value("condition").toString().toStdString();
        bool counted = false;
        k.hitCount = o.value("hitCount").toString().toULongLong(&counted);
        k.enabled = o.value("enabled").toBool(true);
        if (k.line < 0 || !counted || !sim::Condition::Parse(k.condition)) continue;
        points.lines.push_back(std::move(k));
    }
    for (const QJsonValue& v : root.value("watches").toArray()) {
        const QJsonObject o = v.toObject();
        std::optional<sim::Watch> w = sim::ParseWatch(o.value("watch").toString().toStdString());
        if (!w) continue;
        w->enabled = o.value("enabled").toBool(true);
        points.watches.push_back(*w);
    }
    return points;
}

} // namespace workbench
