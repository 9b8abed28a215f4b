// The program's own calls into system DLLs, as Wine's relay trace shows them
// (WINEDEBUG=+pid,+relay): every call with its arguments and its result, kept
// when its return address lies inside the program's image and it was made by
// the program's process. Witnesses what Wine stores nothing of; it sees the
// calls, not what Windows would do with them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_boxes.h"
#include "run.h"

namespace bench {

struct TracedArgument {
  std::string value;  // as printed: a number in hex, or a pointer
  bool hasText = false;
  std::string text;  // a string argument, unescaped (non-ASCII stays escaped)
};

struct TracedCall {
  std::string function;  // "KERNEL32.CreateProcessW"
  std::vector<TracedArgument> arguments;
  std::string result;  // retval as printed; empty when the call never returned
  unsigned long long returnAddress = 0;
  unsigned long thread = 0;
};

// The calls of trace made by process processId (0: any) that return into
// [imageBase, imageBase + imageSize), in the order they were made.
std::vector<TracedCall> ProgramCalls(const std::string& trace, unsigned long processId,
                                     unsigned long long imageBase, unsigned long long imageSize);

// The preferred base and the size of the image of a program file.
bool ImageRange(const std::wstring& program, unsigned long long& base, unsigned long long& size);

// Runs commandLine as Run does, with the relay trace on for the functions
// named (Wine's RelayInclude list, "KERNEL32.DeleteFileW;ole32.CoInitialize"),
// and gives the program's own calls of them. program is the file started.
// channels adds Wine's debug channels (",+exec"): what they print for the
// program's process is in channelLines, each without its process and thread.
struct TracedRun {
  RunOutcome outcome;
  std::vector<TracedCall> calls;
  std::vector<std::string> wineMessages;  // Wine's own errors meanwhile, any process's
  std::vector<std::string> channelLines;  // "trace:exec:SHELL_execute mask=0x00000100 ..."
};
TracedRun RunTraced(const std::wstring& program, const std::wstring& commandLine,
                    const std::wstring& functions, const wchar_t* folder = nullptr,
                    CloseBy how = CloseBy::OkButton, const std::wstring& channels = L"");

// The lines of trace of process processId that are neither a relay's Call nor
// its Ret, each without its "pid:tid:" prefix.
std::vector<std::string> ChannelLines(const std::string& trace, unsigned long processId);

// The lines of trace in which Wine itself reports a failure: its err channel
// ("0158:02d4:err:module:...") and what its loader and preloader print without
// a thread's prefix ("wine: ...", "preloader: ...").
std::vector<std::string> WineMessages(const std::string& trace);

// The calls of one function, in order.
std::vector<TracedCall> CallsOf(const std::vector<TracedCall>& calls, const std::string& function);

// How many distinct handles the calls after calls[index] close that no traced
// CreateFileW or CreateMutexW returned (one closed before and its value given
// again is another): after a CreateProcessW, the process's and the thread's
// (the trace shows no handle written into a structure).
size_t OtherHandlesClosedAfter(const std::vector<TracedCall>& calls, size_t index);

}  // namespace bench
