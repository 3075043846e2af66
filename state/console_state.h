// What the console dialog, the progress line and the files keep from one
// call to the next. They are io/'s, but the records live here so that the one state
// record holds them and ResetSimulationState starts them afresh with the
// rest; io/ links state/ and fills them, state/ knows nothing of io/.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>

struct ConsoleState {
  std::istream* Input = nullptr;   // a test's stream; null: standard input, read from its descriptor
  std::ostream* Output = nullptr;  // a test's stream; null: std::cout
  std::string AnswerRecord;        // the run record's file name; empty while no record is kept
  std::size_t LinesRead = 0;       // lines taken from the input, for the message on an overlong one
  // The line of the last answer where more followed it on that line, for the message on an input that
  // ends right after it; 0: the last answer stood alone.
  std::size_t LastAnswerLineWithMore = 0;
  // The first value after the last answer on its line, ignored ("3 FCC": the shape beside the cells).
  std::string ValueBesideLastAnswer;
  // Bytes read from standard input and not yet taken: InputAhead[InputNext, size).
  std::string InputAhead;
  std::size_t InputNext = 0;
};

// The task the progress line shows.
struct ProgressTask {
  bool Active = false;
  bool Drawn = false;
  std::string Label;
  int Total = 0;
  double Start = 0.0;
  double LastDraw = 0.0;
};

struct ProgressState {
  // Where the line goes (descriptor 2, standard error, unless a test chooses)
  // and the clock in seconds (empty: the monotonic clock).
  int Descriptor = 2;
  std::function<double()> ClockSeconds;
  // Whether the descriptor is a terminal, learnt at the first task: standard
  // error stays what it was for the whole run.
  std::optional<bool> OnTerminal;
  ProgressTask Task;
};

// The files that grow record by record which the program started (emptied,
// or begun with their first lines): one of them missing when a record comes
// was removed since, and is not begun again without its beginning.
struct FilesState {
  std::set<std::string> Started;
};
