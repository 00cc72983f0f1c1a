#pragma once
// The stop points a source file keeps between sessions: the breakpoint settings and the
// watchpoints of the model's program, saved in the settings under the file's full path
// whenever they change, and taken from there when another file comes.

#include <QObject>
#include <QString>

namespace qtmodel {
class ModelSignals;
}
namespace workbench {
class Model;
}

namespace ui {

class StopPointsStore : public QObject {
  public:
    StopPointsStore(workbench::Model& model, qtmodel::ModelSignals& told,
                    QObject* parent = nullptr);

    // After a command that may have named another source file (source, empty while
    // untitled) or put another text in the editor (otherText: New, Open, a drop).
    // Another text takes what its file keeps; the same text under a new name (Save As,
    // the first Compile of an untitled text) takes its stop points along unless that
    // file keeps its own.
    void Follow(const QString& source, bool otherText);

  private:
    void Save();

    workbench::Model& model_;
    QString file_; // the source whose stop points the settings hold
};

} // namespace ui
