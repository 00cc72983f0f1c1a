/*
 * Writes a file's breakpoint settings and watchpoints as compact JSON and reads them back,
 * checking each entry by itself so that a bad one costs only itself.
 */
#include "qtmodel/StopPointsText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qtmodel {

QString KeptText(const workbench::KeptStopPoints& points) {
    QJsonArray lines;
    for (const workbench::KeptLine& k : points.lines)
        lines.append(QJsonObject{{"line", k.line},
                                 {"statement", QString::fromStdString(k.statement)},
                                 {"condition", QString::fromStdString(k.condition)},
                                 {"hitCount", QString::number(k.hitCount)},
                                 {"enabled", k.enabled}});
    QJsonArray watches;
    for (const sim::Watch& w : points.watches)
        watches.append(
            QJsonObject{{"watch", QString::fromStdString(w.Text())}, {"enabled", w.enabled}});
    // Compact form puts no line breaks or indentation into the text.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"breakpoints", lines}, {"watches", watches}})
            .toJson(QJsonDocument::Compact));
}

workbench::KeptStopPoints ReadKeptText(const QString& text) {
    workbench::KeptStopPoints points;
    // Text that is not JSON, or whose top level is not an object, gives an empty object here, so
    // both loops below find nothing.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    for (const QJsonValue& v : root.value("breakpoints").toArray()) {
        const QJsonObject o = v.toObject();
        workbench::KeptLine k;
        k.line = o.value("line").toInt(-1);
        k.statement = o.value("statement").toString().toStdString();
        k.condition = o.value("condition").toString().toStdString();
        bool counted = false;
        // The count travels as a string because a JSON number read as a double is exact only up to
        // 2^53.
        k.hitCount = o.value("hitCount").toString().toULongLong(&counted);
        k.enabled = o.value("enabled").toBool(true);
        // A missing line reads as -1 and a missing hit count fails to convert, so either drops the
        // entry; a missing condition is the empty one and passes.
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

} // namespace qtmodel
