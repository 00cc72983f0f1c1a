#pragma once
// The Tests dock: the cases of the test file beside the source (its name with
// ".tests.toml", or one chosen with Project > Open Tests...), each marked pass or fail
// with its reason once Run Tests has run it. The cases run on a thread of their own,
// so the window stays live; each result comes back as it is ready, and STOP ends the
// rest. The file is followed on disk: read again when it changes, also when it was
// deleted and made again, and under its new name when it is renamed in its folder; a
// change made while the cases run is read once the run has ended. A fault in it is shown
// with its line instead of the cases. "Failed only" shows just the cases that failed.

#include <QAbstractTableModel>
#include <QPalette>
#include <QWidget>

#include <string>
#include <vector>

#include "classroom/CaseRun.h"
#include "classroom/TestFile.h"
#include "machine/Machine.h"
#include "ui/source/FileWatch.h"

#include "workbench/TestCases.h"

class QCheckBox;
class QLabel;
class QTableView;

namespace workbench {
class Model;
}

namespace qtmodel {
class ModelSignals;
}

namespace ui {

// The cases of the model's test file and what their last run gave, as the dock shows
// them.
class TestCasesModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TestCasesModel(const workbench::TestCases& tests) : tests_(tests) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    const std::vector<classroom::TestCase>& Cases() const { return tests_.Cases(); }
    const classroom::CaseResult* Result(size_t index) const { return tests_.Result(index); }
    // The cases are others; the results of the cases from first to last (both
    // included) are others.
    void CasesChanged();
    void ResultsChanged(size_t first, size_t last);
    // The palette the verdicts' colours are chosen for.
    void SetPalette(const QPalette& palette);
    // True when the case at index has run and did not pass.
    bool Failed(size_t index) const;

  private:
    QPalette palette_;
    const workbench::TestCases& tests_;
};

class TestsDock : public QWidget {
    Q_OBJECT
  public:
    // The model holds the cases and runs them; its signals tell the dock of their
    // results.
    TestsDock(QWidget* parent, workbench::Model& workbench, qtmodel::ModelSignals& told);
    ~TestsDock() override;

    // Reads the test file at path (watching it from now on); an empty path shows none.
    void Load(const QString& path);
    const QString& Path() const { return path_; }
    // The file's faults, "FILE:LINE: Error: MESSAGE", one a line; empty when it reads.
    QString Faults() const { return faults_; }
    TestCasesModel& Cases() { return model_; }
    QTableView* View() const { return view_; }
    // Only the cases that failed shown, or all of them.
    void SetFailedOnly(bool on);
    bool FailedOnly() const;
    QSize sizeHint() const override;

    // Runs every case on the image (its registers play no part); false while a run is
    // under way or there are no cases.
    bool Run(const machine::Machine& image);
    // Ends the run: the cases not run yet are errors.
    void Stop();
    bool Running() const;
    // The image of the last run, for opening its cases.
    const machine::Machine& RunImage() const;

  signals:
    // A case's result has come in (done of total); the run has ended.
    void Progress(int done, int total);
    void Finished(int passed, int total);
    // The user double-clicked the case at index, which has a result.
    void OpenCase(int index);
    // The test file was renamed on disk and is followed under its new name.
    void Followed(const QString& path);

  protected:
    void changeEvent(QEvent* e) override;

  private:
    // The results that came in; at the end, the run's end shown.
    void TakeResults(bool ended);
    // The file changed on disk: read again now, or after the run under way.
    void FileChanged();
    // Hides the rows the filter leaves out.
    void ApplyFilter();
    // Rows as high as the text needs, and room for a few of them.
    void FitRows();

    QString path_;
    QString faults_;
    FileWatch watch_;
    bool changedDuringRun_ = false;
    TestCasesModel model_;
    QLabel* status_;
    QCheckBox* failedOnly_;
    QTableView* view_;

    workbench::Model& workbench_;
    size_t taken_ = 0; // the results shown of the run under way
};

// The test file beside a source: its name with ".tests.toml" for its extension.
QString TestsFileFor(const QString& source);

} // namespace ui
