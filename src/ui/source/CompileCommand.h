#pragma once
// Compile: the editor's text assembled into an image of its own, which, with its listing
// and LineMap, becomes the model's program only when the assembly succeeds; and the
// outcome shown: a summary with the warnings in the status
// bar and the editor's gutter, the error at its line with its message box, or the file
// that could not be read or written. An untitled text is saved first.

namespace assembler {
class Assembler;
}
namespace workbench {
class Model;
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
        Failed,     // the failure exit: the window stays in its mode, its program unchanged
        WriteFailed // the failure exit with the editor shown, for another Save As
    };

    CompileCommand(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo, SourceFiles& files,
                   ListingModel& listing, workbench::Model& model, assembler::Assembler& assembler);

    Result Run();

  private:
    QMainWindow& window_;
    SourceEdit& editor_;
    MemoAdapter& memo_;
    SourceFiles& files_;
    ListingModel& listing_;
    workbench::Model& model_;
    assembler::Assembler& Asm;
    bool assembling_ = false;
};

} // namespace ui
