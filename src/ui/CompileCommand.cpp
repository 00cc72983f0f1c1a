#include "ui/CompileCommand.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <algorithm>

#include "asm/Assembler.h"
#include "sim/Session.h"
#include "ui/ListingModel.h"
#include "ui/MemoAdapter.h"
#include "ui/SourceEditor.h"
#include "ui/SourceFiles.h"
#include "ui/WaitCursor.h"

namespace ui {

CompileCommand::CompileCommand(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo,
                               SourceFiles& files, ListingModel& listing, sim::Session& session,
                               assembler::Assembler& assembler)
    : window_(window), editor_(editor), memo_(memo), files_(files), listing_(listing),
      session_(session), Asm(assembler) {}

CompileCommand::Result CompileCommand::Run() {
    if (files_.FileName().empty()) {
        const bool written = files_.SaveAs();
        // A name was chosen but the file could not be written: the command ends with
        // the file error and the failure exit, the editor ready for another Save As.
        if (!written && !files_.FileName().empty()) return Result::WriteFailed;
    }
    if (files_.FileName().empty()) return Result::Failed;

    using Outcome = assembler::CompileResult::Outcome;
    QStatusBar* status = window_.statusBar();
    assembler::CompileResult result;
    editor_.SetMarks({});
    {
        WaitCursor wait;
        status->showMessage(QObject::tr("Assembling..."));
        const std::vector<std::string> lines = memo_.Lines();
        result = assembler::Compile(session_.MutableState(), Asm, lines, files_.FileName());
        // The listing as the passes left it, also after a failure.
        listing_.SetLines(std::move(Asm.Listing));
        Asm.Listing.clear();
        // The session runs the new program with its own copy of the address-to-line map.
        session_.Load(Asm.LineMap);
    }

    switch (result.outcome) {
    case Outcome::Assembled: {
        QString summary = QObject::tr("%1 bytes, %2 listing lines, %3 written")
                              .arg(QString::number(session_.State().CodeSize),
                                   QString::number(listing_.rowCount()),
                                   FileNamePart(FromFileSystem(result.hexFile)));
        // Warnings never stop a Compile: they mark their lines in the editor's gutter
        // (the INCLUDE line for one in an included file) and are counted here.
        if (!result.warnings.empty()) {
            std::vector<SourceEdit::Mark> marks;
            for (const assembler::Warning& w : result.warnings)
                marks.push_back(
                    {w.topLine, SourceEdit::MarkKind::Warning,
                     QObject::tr("%1 line %2: Warning: %3")
                         .arg(FileNamePart(FromFileSystem(w.file)), QString::number(w.line + 1),
                              QString::fromLatin1(w.message.c_str()))});
            editor_.SetMarks(marks);
            summary += marks.size() == 1
                           ? QObject::tr("; 1 warning: %1").arg(marks.front().text)
                           : QObject::tr("; %1 warnings, first: %2")
                                 .arg(QString::number(marks.size()), marks.front().text);
        }
        status->showMessage(summary);
        return Result::Assembled;
    }
    case Outcome::NoCode:
        status->showMessage(QObject::tr("The text places no bytes; no HEX file was written."));
        break;
    case Outcome::AsmError: {
        const QString where = FileNamePart(FromFileSystem(result.failFile));
        const QString located = QObject::tr("%1 line %2: %3")
                                    .arg(where, QString::number(result.failLine + 1),
                                         QString::fromLatin1(result.message.c_str()));
        editor_.SetMarks({{result.errorLine, SourceEdit::MarkKind::Error, located}});
        status->showMessage(located);
        const int32_t start = memo_.MemoLineIndex(result.errorLine);
        memo_.SetSel(start, memo_.LineLength(result.errorLine));
        // One report for each level the failure returns through: twice for an error in
        // a file included from the editor's text.
        for (int i = 0; i < std::max(result.reportCount, 1); ++i) {
            QMessageBox box(QMessageBox::Critical, AppTitle,
                            QObject::tr("Error: %1").arg(result.message.c_str()), QMessageBox::Ok,
                            &window_);
            box.exec();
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
