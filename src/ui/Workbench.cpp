/*
 * Checks the start options without opening a window, then ties the two windows to the model and
 * runs the start in a fixed order. StartProblem returns at the first obstacle it meets, cheapest
 * checks first. StartWith does not call it: it merely skips the tests and the case when no source
 * opened.
 */
#include "ui/Workbench.h"

#include <QFileInfo>

#include <algorithm>

#include "classroom/TestFile.h"
#include "ui/app/Settings.h"
#include "ui/docks/TestsDock.h"
#include "ui/source/FileCommands.h"

namespace ui {

QString StartProblem(const StartOptions& options) {
    if (options.tests.isEmpty() && options.caseName.isEmpty()) return {};
    if (options.files.isEmpty())
        return QStringLiteral("--tests and --case need the source file: brimsel SOURCE --tests "
                              "TESTFILE --case NAME");
    const QString source = options.files.constFirst();
    if (!QFileInfo(source).isFile()) return QStringLiteral("no source file %1").arg(source);
    // Without --tests, the test file beside the source.
    const QString tests = options.tests.isEmpty() ? TestsFileFor(source) : options.tests;
    if (!QFileInfo::exists(tests)) return QStringLiteral("no test file %1").arg(tests);
    const classroom::TestFile file = classroom::ReadTestFile(FileSystemName(tests));
    if (!file.ok()) return QString::fromStdString(file.ErrorText()).trimmed();
    // With tests but no case asked for, a test file that reads without faults is enough.
    if (options.caseName.isEmpty()) return {};
    const std::vector<std::string> names = file.CaseNames();
    if (std::find(names.begin(), names.end(), options.caseName.toStdString()) != names.end())
        return {};
    QStringList quoted;
    for (const std::string& n : names)
        quoted << QLatin1Char('"') + QString::fromStdString(n) + QLatin1Char('"');
    return QStringLiteral("no case named \"%1\" in %2; its cases: %3")
        .arg(options.caseName, tests,
             quoted.isEmpty() ? QStringLiteral("none") : quoted.join(", "));
}

// form3 is a member and also form1's Qt child. Being destroyed first, it leaves form1's list of
// children, so form1 does not try to delete it. The lambda reads form1 when called, not here.
Workbench::Workbench()
    : form1(nullptr, &model), form3([this] { return form1.SourceFileNameText(); }, &form1) {
    form1.SetConnectionWindow(&form3);
    model.SetEmulatedBoard(&form3.Board());
}

Workbench::~Workbench() {
    // The board goes with the Connection window, before the model.
    model.SetEmulatedBoard(nullptr);
}

void Workbench::Start(const QStringList& files) {
    StartWith(StartOptions{files, {}, {}});
}

void Workbench::StartWith(const StartOptions& options) {
    form1.RestoreSettings();
    form1.show();
    // Stays false with an empty file list too, so the two steps below need no check of their own.
    const bool opened = !options.files.isEmpty() && form1.OpenSource(options.files.constFirst());
    if (opened && !options.tests.isEmpty())
        form1.OpenTests(QFileInfo(options.tests).absoluteFilePath());
    if (opened && !options.caseName.isEmpty()) form1.RunTestsAndOpenCase(options.caseName);
    if (const QString problem = SettingsProblem(); !problem.isEmpty()) form1.AddStatusNote(problem);
}

} // namespace ui
