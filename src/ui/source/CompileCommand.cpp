#include "ui/source/CompileCommand.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <algorithm>

#include "asm/Assembler.h"
#include "ui/app/CoreTexts.h"
#include "ui/app/MessageBoxes.h"
#include "ui/app/WaitCursor.h"
#include "ui/display/Accessibility.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/source/SourceFiles.h"
#include "workbench/Model.h"

namespace ui {

CompileCommand::CompileCommand(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                               SourceFiles& files, ListingModel& listing, workbench::Model& model,
                               assembler::Assembler& assembler)
    : window_(window), editor_(editor), memo_(memo), files_(files), listing_(listing),
      model_(model), Asm(assembler) {}

namespace {

// The warnings' marks in the editor's gutter, each with its text.
std::vector<SourceEdit::Mark> WarningMarks(const assembler::WarningList& warnings) {
    std::vector<SourceEdit::Mark> marks;
    marks.reserve(warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i)
        marks.push_back({warnings.TopLine(i), SourceEdit::MarkKind::Warning,
                         QObject::tr("%1 line %2: Warning: %3")
                             .arg(FileNamePart(FromFileSystem(std::string(warnings.File(i)))),
                                  QString::number(warnings.Line(i) + 1),
                                  CoreText(warnings.MessageOf(i), ArgBytes::Latin1))});
    return marks;
}

} // namespace

CompileCommand::Result CompileCommand::Run() {
    if (files_.FileName().empty()) {
        const bool written = files_.SaveAs();
        // A name was chosen but the file could not be written: the command ends with
        // the file error and the failure exit, the editor ready for another Save As.
        if (!written && !files_.FileName().empty()) return Result::WriteFailed;
    }
    if (files_.FileName().empty()) return Result::Failed;

    using Outcome = assembler::CompileResult::Outcome;
    // A Compile asked for while one waits for its assembly (through a screen reader's
    // action, which is no input the wait holds back) finds the assembler busy.
    if (assembling_) return Result::Failed;
    QStatusBar* status = window_.statusBar();
    assembler::CompileResult result;
    editor_.SetMarks({});
    std::vector<std::string> lines;
    std::vector<SourceEdit::Mark> marks;
    {
        WaitCursor wait;
        status->showMessage(QObject::tr("Assembling..."));
        // The passes place their bytes into a machine of their own: a failure leaves the
        // loaded program (image, listing, line map, breakpoints, history) as it was.
        // They run off the window's thread, with the lines of the text, the listing the
        // pane shows and the texts of the warnings: a long source takes some tenths of a
        // second.
        machine::Machine fresh;
        const QString text = memo_.RawText();
        const bool utf8 = memo_.Utf8();
        const std::string file = files_.FileName();
        assembling_ = true;
        RunOffWindowThread([&] {
            lines = MemoAdapter::LinesOf(text, utf8);
            result = assembler::Compile(fresh, Asm, lines, file);
            if (result.outcome != Outcome::Assembled) return;
            marks = WarningMarks(result.warnings);
        });
        assembling_ = false;
        if (result.outcome == Outcome::Assembled) {
            model_.LoadProgram(fresh, std::move(Asm.Listing), Asm.LineMap,
                               std::move(Asm.SymbolRecords));
        }
        Asm.Listing.clear();
    }

    switch (result.outcome) {
    case Outcome::Assembled: {
        QString summary =
            QObject::tr("%1 bytes, %2 listing lines, %3 written")
                .arg(QString::number(model_.State().CodeSize), QString::number(listing_.rowCount()),
                     FileNamePart(FromFileSystem(result.hexFile)));
        // Warnings never stop a Compile: they mark their lines in the editor's gutter
        // (the INCLUDE line for one in an included file) and are counted here.
        if (!marks.empty()) {
            editor_.SetMarks(marks);
            summary += marks.size() == 1
                           ? QObject::tr("; 1 warning: %1").arg(marks.front().text)
                           : QObject::tr("; %1 warnings, first: %2")
                                 .arg(QString::number(marks.size()), marks.front().text);
        }
        status->showMessage(summary);
        Announce(&window_, summary);
        return Result::Assembled;
    }
    case Outcome::NoCode:
        status->showMessage(QObject::tr("The text places no bytes; no HEX file was written."));
        break;
    case Outcome::AsmError: {
        const QString where = FileNamePart(FromFileSystem(result.failFile));
        const QString located = QObject::tr("%1 line %2: %3")
                                    .arg(where, QString::number(result.failLine + 1),
                                         CoreText(result.message, ArgBytes::Latin1));
        editor_.SetMarks({{result.errorLine, SourceEdit::MarkKind::Error, located}});
        status->showMessage(located);
        Announce(&window_, located);
        // The line is selected from its statement on: typing a correction over the
        // selection keeps the line's indent, which tells a statement from a name.
        const int32_t start = memo_.MemoLineIndex(result.errorLine);
        const int32_t length = memo_.LineLength(result.errorLine);
        int32_t indent = 0;
        if (static_cast<size_t>(result.errorLine) < lines.size()) {
            const std::string& text = lines[static_cast<size_t>(result.errorLine)];
            while (indent < length && static_cast<size_t>(indent) < text.size() &&
                   (text[static_cast<size_t>(indent)] == ' ' ||
                    text[static_cast<size_t>(indent)] == '\t'))
                ++indent;
        }
        memo_.SetSel(start + indent, length - indent);
        // One report for each level the failure returns through: twice for an error in
        // a file included from the editor's text.
        for (int i = 0; i < std::max(result.reportCount, 1); ++i) {
            ShowMessage(&window_, QMessageBox::Critical,
                        QObject::tr("Error: %1").arg(CoreText(result.message)));
        }
        break;
    }
    case Outcome::FileError:
        // A file that cannot be read or written ends the command at that step.
        files_.ShowFileError(
            machine::FileError(result.fileReason, result.filePath, result.message));
        return Result::WriteFailed;
    }
    return Result::Failed;
}

} // namespace ui
