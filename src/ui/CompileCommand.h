#pragma once
// Compile: the editor's text assembled into the program memory, the listing and the
// program's LineMap, and the outcome shown: a summary with the warnings in the status
// bar and the editor's gutter, the error at its line with its message box, or the file
// that could not be read or written. An untitled text is saved first.

namespace assembler {
class Assembler;
}
namespace sim {
class Session;
}

class QMainWindow;

namespace ui {

class ListingModel;
class MemoAdapter;
class SourceEdit;
class SourceFiles;

class CompileCommand {
  public:
    // What the window does next.
    enum class Result {
        Assembled,  // simulation mode, over the new program
        Failed,     // the failure exit: Edit mode's button down
        WriteFailed // the failure exit with the editor shown, for another Save As
    };

    CompileCommand(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo, SourceFiles& files,
                   ListingModel& listing, sim::Session& session, assembler::Assembler& assembler);

    Result Run();

  private:
    QMainWindow& window_;
    SourceEdit& editor_;
    MemoAdapter& memo_;
    SourceFiles& files_;
    ListingModel& listing_;
    sim::Session& session_;
    assembler::Assembler& Asm;
};

} // namespace ui
