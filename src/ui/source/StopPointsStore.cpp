/*
 * Keeps a source's stop points in the settings: each change or program load writes the model's set
 * under the current file's key, and Follow hands a stored set back to the model.
 */
#include "ui/source/StopPointsStore.h"

#include "qtmodel/ModelSignals.h"
#include "qtmodel/StopPointsText.h"
#include "ui/app/Settings.h"
#include "workbench/Model.h"

namespace ui {

namespace {

// Where the settings keep the stop points of a source file: a key of their group named
// by the file's full path.
QString StopPointsKey(const QString& source) {
    return FileKey(kStopPointsGroup, source);
}

} // namespace

StopPointsStore::StopPointsStore(workbench::Model& model, qtmodel::ModelSignals& told,
                                 QObject* parent)
    : QObject(parent), model_(model) {
    for (auto signal :
         {&qtmodel::ModelSignals::StopPointsChanged, &qtmodel::ModelSignals::ProgramLoaded})
        connect(&told, signal, this, &StopPointsStore::Save);
}

void StopPointsStore::Save() {
    if (file_.isEmpty()) return;
    const workbench::KeptStopPoints kept = model_.Kept();
    QSettings settings = AppSettings();
    // An empty set removes the key instead of storing an empty entry.
    if (kept.lines.empty() && kept.watches.empty())
        settings.remove(StopPointsKey(file_));
    else
        settings.setValue(StopPointsKey(file_), qtmodel::KeptText(kept));
}

void StopPointsStore::Follow(const QString& source, bool otherText) {
    if (source == file_ && !otherText) return;
    const workbench::KeptStopPoints kept =
        source.isEmpty()
            ? workbench::KeptStopPoints{}
            : qtmodel::ReadKeptText(AppSettings().value(StopPointsKey(source)).toString());
    // Set before Keep or Save, because Save writes under file_ and would otherwise overwrite the
    // former source's entry.
    file_ = source;
    // Another text takes its stored set even when empty; the same text under a name with nothing
    // stored keeps the model's points and saves them there.
    if (otherText || !kept.lines.empty() || !kept.watches.empty())
        model_.Keep(kept);
    else
        Save();
}

} // namespace ui
