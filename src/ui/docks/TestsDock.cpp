/*
 * Shows the cases of a test file in a table, starts a run of them and fills in each verdict as it
 * arrives. Load parses the file and hands the cases to the workbench; the table model keeps no
 * copy and reads cases and results from there, so it has to be told after they change. Run starts
 * the cases, the workbench's signals lead to TakeResults, and taken_ counts the results the table
 * already knows of. A file change during a run is only noted, and read once the run has ended.
 */
#include "ui/docks/TestsDock.h"

#include "qtmodel/ModelSignals.h"
#include "workbench/Model.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "machine/FileIo.h"
#include "ui/app/CoreTexts.h"
#include "ui/display/Palette.h"
#include "ui/docks/DockTable.h"
#include "ui/source/FileCommands.h"

namespace ui {

// Only the last extension is dropped: "src/a.b.asm" gives "src/a.b.tests.toml".
QString TestsFileFor(const QString& source) {
    const QFileInfo info(source);
    return info.dir().filePath(info.completeBaseName() + ".tests.toml");
}

// ---------------------------------------------------------------------------------------
// TestCasesModel

int TestCasesModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(Cases().size());
}

int TestCasesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TestCasesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? tr("Case") : tr("Result");
}

QVariant TestCasesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row());
    // Null as long as the case has no result; its cell then stays blank, with no tooltip or colour
    // of its own.
    const classroom::CaseResult* r = Result(row);
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return QString::fromStdString(Cases()[row].name);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        if (r == nullptr) return QString();
        if (r->verdict == classroom::Verdict::Pass) return tr("pass");
        return (r->verdict == classroom::Verdict::Fail ? tr("fail: ") : tr("error: ")) +
               CoreText(r->reason);
    case Qt::ToolTipRole:
        if (r != nullptr && r->verdict == classroom::Verdict::Fail)
            return tr("Double-click to open this run in the simulator");
        return {};
    case Qt::ForegroundRole:
        if (r == nullptr) return {};
        // An error takes the same colour as a failure; only the text tells them apart.
        return Colour(palette_, r->verdict == classroom::Verdict::Pass ? Role::Pass : Role::Fail);
    default: return {};
    }
}

void TestCasesModel::CasesChanged() {
    // The reset makes the view read everything again, and its modelReset signal makes the dock
    // apply the filter to the new rows.
    beginResetModel();
    endResetModel();
}

void TestCasesModel::ResultsChanged(size_t first, size_t last) {
    // last may lie past the end and is cut back: Run passes 0 and size(), so with five cases (0,
    // 5) becomes rows 0 to 4.
    if (Cases().empty() || first > last || first >= Cases().size()) return;
    last = std::min(last, Cases().size() - 1);
    emit dataChanged(index(static_cast<int>(first), 1), index(static_cast<int>(last), 1));
}

void TestCasesModel::SetPalette(const QPalette& palette) {
    palette_ = palette;
    // Without cases there is no cell to name in the signal, and the new palette is simply used by
    // the next data call.
    if (!Cases().empty()) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

// A case without a result has not failed, so "Failed only" hides it too.
bool TestCasesModel::Failed(size_t at) const {
    const classroom::CaseResult* r = Result(at);
    return r != nullptr && r->verdict != classroom::Verdict::Pass;
}

// ---------------------------------------------------------------------------------------
// TestsDock

TestsDock::TestsDock(QWidget* parent, workbench::Model& workbench, qtmodel::ModelSignals& told)
    : QWidget(parent), model_(workbench.Tests()), workbench_(workbench) {
    // With the dock as context, the handlers run in its thread and the connections end with it.
    connect(&told, &qtmodel::ModelSignals::TestsProgress, this, [this] { TakeResults(false); });
    connect(&told, &qtmodel::ModelSignals::TestsEnded, this, [this] { TakeResults(true); });
    setObjectName("TestsDock1");
    status_ = new QLabel(this);
    status_->setObjectName("TestsStatus");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failedOnly_ = new QCheckBox(tr("Failed only"), this);
    failedOnly_->setObjectName("TestsFailedOnly");
    failedOnly_->setToolTip(tr("Show only the cases that failed in the last run"));
    view_ = new QTableView(this);
    view_->setObjectName("TestsView");
    // changeEvent reports only later changes of the palette, so the first one is handed over here.
    model_.SetPalette(palette());
    view_->setAccessibleName(tr("Test cases"));
    // Tab leaves the table instead of stepping from cell to cell.
    view_->setTabKeyNavigation(false);
    view_->setModel(&model_);
    SetUpDockTable(view_);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The status and the filter share a line, so the cases keep the dock's height.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(status_, 1);
    top->addWidget(failedOnly_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    // F6 into the dock lands on the cases; Tab goes on to the filter.
    setTabOrder(view_, failedOnly_);
    FitRows();
    // A double-click or Enter, as the other docks open what they list.
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
        if (at.isValid() && model_.Result(static_cast<size_t>(at.row())) != nullptr)
            emit OpenCase(at.row());
    });
    // Hidden rows are a state of the view, not of the model, so they are worked out again whenever
    // the filter, a result or the list of cases changes.
    connect(failedOnly_, &QCheckBox::toggled, this, &TestsDock::ApplyFilter);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &TestsDock::ApplyFilter);
    connect(&model_, &QAbstractItemModel::modelReset, this, &TestsDock::ApplyFilter);
    connect(&watch_, &FileWatch::Changed, this, &TestsDock::FileChanged);
    // path_ takes the new name first, because FileChanged loads path_, either now or when the run
    // ends.
    connect(&watch_, &FileWatch::Renamed, this, [this](const QString& renamed) {
        path_ = renamed;
        emit Followed(renamed);
        FileChanged();
    });
    watch_.SetFollowRenames(true);
    Load({});
}

void TestsDock::FileChanged() {
    // Load returns at once during a run, so without the flag the change would be lost.
    if (Running())
        changedDuringRun_ = true;
    else
        Load(path_);
}

void TestsDock::SetFailedOnly(bool on) {
    failedOnly_->setChecked(on);
}

bool TestsDock::FailedOnly() const {
    return failedOnly_->isChecked();
}

void TestsDock::ApplyFilter() {
    const bool only = failedOnly_->isChecked();
    // Every row is set, not only the failed ones, so switching the filter off brings the hidden
    // rows back.
    for (int row = 0; row < model_.rowCount(); ++row)
        view_->setRowHidden(row, only && !model_.Failed(static_cast<size_t>(row)));
}

void TestsDock::FitRows() {
    // A row as high as a line of text with a little room, not the style's roomier default.
    const int row = view_->fontMetrics().height() + 6;
    view_->verticalHeader()->setMinimumSectionSize(row);
    view_->verticalHeader()->setDefaultSectionSize(row);
    // Three cases stay in view however little room the window leaves the dock.
    view_->setMinimumHeight(view_->horizontalHeader()->sizeHint().height() + 3 * row +
                            2 * view_->frameWidth());
}

QSize TestsDock::sizeHint() const {
    // Room for eight cases where the window has it.
    const int rows = view_->verticalHeader()->defaultSectionSize() * 8 +
                     view_->horizontalHeader()->sizeHint().height() + 2 * view_->frameWidth();
    const QMargins m = layout()->contentsMargins();
    // The status and the check box stand side by side, so only the taller of the two counts
    // towards the height.
    return {QWidget::sizeHint().width(),
            m.top() + m.bottom() + layout()->spacing() +
                std::max(status_->sizeHint().height(), failedOnly_->sizeHint().height()) + rows};
}

void TestsDock::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) model_.SetPalette(palette());
    // The first column keeps the cases' names whole at any text size.
    if (e->type() == QEvent::FontChange) {
        // The row height was computed from the old font and does not follow the new one by itself.
        FitRows();
        view_->resizeColumnToContents(0);
    }
}

// The window's driver stops and joins a run of the cases before the dock goes.
TestsDock::~TestsDock() = default;

bool TestsDock::Running() const {
    return workbench_.TestsRunning();
}

const machine::Machine& TestsDock::RunImage() const {
    return workbench_.Tests().RunImage();
}

void TestsDock::Load(const QString& path) {
    // Nothing changes during a run, not even path_ or the watch, so results keep matching the
    // cases they belong to.
    if (Running()) return;
    // The file is marked as known before it is read: a change made meanwhile is seen.
    watch_.Watch(path);
    path_ = path;
    faults_.clear();
    std::vector<classroom::TestCase> cases;
    if (path.isEmpty()) {
        status_->setText(tr("No test file: Project > Open Tests... or a file beside the source "
                            "named like it with .tests.toml"));
    } else if (!QFileInfo::exists(path)) {
        status_->setText(tr("No test file %1").arg(QDir::toNativeSeparators(path)));
    } else {
        // The messages name the file as the dock shows it, without its folder.
        classroom::TestFile file;
        // A read failure joins the errors of the parse, so both kinds are reported in the same way
        // below.
        try {
            file = classroom::ParseTestFile(machine::ReadWholeFile(FileSystemName(path)),
                                            FileSystemName(QFileInfo(path).fileName()));
        } catch (const machine::FileError& e) {
            file.errors.push_back(e.what());
        }
        if (!file.ok()) {
            faults_ = QString::fromStdString(file.ErrorText()).trimmed();
            status_->setText(faults_);
        } else {
            cases = file.cases;
            status_->setText(tr("%1: %n case(s)", nullptr, static_cast<int>(cases.size()))
                                 .arg(QFileInfo(path).fileName()));
        }
    }
    // The workbench must hold the new cases before the model is reset, as the view and the filter
    // read them from there. With no file, or a faulty one, the list is empty and the previous
    // cases disappear.
    workbench_.SetTestCases(std::move(cases));
    model_.CasesChanged();
    view_->resizeColumnToContents(0);
}

bool TestsDock::Run(const machine::Machine& image) {
    if (Running() || model_.Cases().empty()) return false;
    // Both are reset before the start, so that the signals of the new run count from its first
    // case.
    changedDuringRun_ = false;
    taken_ = 0;
    // The cases run on the driver's thread, on copies; each result comes back between
    // two cases.
    if (!workbench_.StartTests(image)) return false;
    // The whole result column is read again, so it shows what the workbench holds now that the run
    // has started.
    model_.ResultsChanged(0, model_.Cases().size());
    status_->setText(tr("Running %n case(s)...", nullptr, model_.rowCount()));
    return true;
}

void TestsDock::Stop() {
    // The status is not touched here; it changes when TestsEnded reaches TakeResults.
    if (Running()) workbench_.Stop();
}

void TestsDock::TakeResults(bool ended) {
    const size_t done = workbench_.Tests().Done();
    // One signal may cover several results: if Done went from 3 to 5, rows 3 and 4 are refreshed.
    // The comparison also keeps done - 1 from wrapping round at zero.
    if (done > taken_) model_.ResultsChanged(taken_, done - 1);
    taken_ = done;
    // Taken before any reload below, so the totals stay those of the run: 4 of 5 is still reported
    // when the file now holds 7 cases.
    const int total = model_.rowCount();
    emit Progress(static_cast<int>(taken_), total);
    if (!ended) return;
    int passed = 0;
    for (int i = 0; i < total; ++i)
        if (const auto* r = model_.Result(static_cast<size_t>(i));
            r && r->verdict == classroom::Verdict::Pass)
            ++passed;
    status_->setText(tr("%1 of %2 passed").arg(passed).arg(total));
    if (changedDuringRun_) {
        // The cases that ran are those of the file as it was; the file as it is now is
        // what the next run runs.
        changedDuringRun_ = false;
        // Load does nothing while Running() holds, so this relies on the run being over when
        // TestsEnded arrives.
        Load(path_);
        if (faults_.isEmpty())
            status_->setText(tr("%1 of %2 passed; %3 changed during the run and was read "
                                "again: %n case(s), not run yet",
                                nullptr, model_.rowCount())
                                 .arg(passed)
                                 .arg(total)
                                 .arg(QFileInfo(path_).fileName()));
    }
    // Sent last, when the status and a reloaded list are already in place for the receivers.
    emit Finished(passed, total);
}

} // namespace ui
