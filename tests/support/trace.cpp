/*
 * Runs a program under Wine's relay trace and turns what the run added to the shared error output
 * into calls, error messages and channel lines. RunTraced drives it: it sets the function list and
 * WINEDEBUG, notes the file's size, starts the program, waits, and hands the new text to three
 * readers that all split it with Lines. ProgramCalls pairs each Call with its Ret and keeps those
 * returning into the address range ImageRange read from the program file. The settings and the
 * noted size must come before the start, or the run's output is lost or mixed with earlier text.
 */
#include "trace.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

#include "files.h"
#include "processes.h"

namespace bench {

namespace {

// Below HKEY_CURRENT_USER. Its RelayInclude value limits the relay trace to the functions listed.
const wchar_t kRelayKey[] = L"Software\\Wine\\Debug";

// Wine writes a process's debug output to the Unix standard error it was
// started with, whatever standard handles it is given; a process started from
// here shares this one's, the file tests/bench/wine-run names.
std::wstring ErrorOutputFile() {
  wchar_t unixPath[1024] = L"";
  if (!GetEnvironmentVariableW(L"BENCH_ERROR_OUTPUT", unixPath, 1024)) return L"";
  std::wstring path = std::wstring(L"Z:") + unixPath;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A character beyond ASCII as Wine writes it in a text: a backslash and the
// UTF-16 unit in four hex digits (a pair of them for a surrogate pair). at is
// on the first digit; on success it is left on the last one and the
// character is appended as UTF-8.
bool AppendUnitEscape(const std::string& list, size_t& at, std::string& text) {
  auto unitAt = [&](size_t from, wchar_t& unit) {
    if (from + 4 > list.size()) return false;
    // Checked digit by digit because stoul alone would also take a sign, blanks or "0x", and
    // throws when it finds no number.
    for (size_t i = from; i < from + 4; ++i)
      if (!IsHex(list[i])) return false;
    unit = static_cast<wchar_t>(std::stoul(list.substr(from, 4), nullptr, 16));
    return true;
  };
  wchar_t units[2];
  if (!unitAt(at, units[0])) return false;
  int count = 1;
  if (units[0] >= 0xD800 && units[0] < 0xDC00 && at + 5 < list.size() && list[at + 4] == '\\' &&
      unitAt(at + 5, units[1]))
    count = 2;
  char utf8[8];
  int length = WideCharToMultiByte(CP_UTF8, 0, units, count, utf8, sizeof(utf8), nullptr, nullptr);
  if (length <= 0) return false;
  text.append(utf8, length);
  // Only to the last digit, as the loop in NextArgument steps on by one itself. From the first
  // digit of "00e9" that is 3 further; for the pair "d83d\de00" it is 8, the backslash included.
  at += count == 2 ? 8 : 3;
  return true;
}

// Reads one argument at at: a value, then perhaps a blank and L"text" or
// "text". Stops after its comma; false at the end of the list.
bool NextArgument(const std::string& list, size_t& at, TracedArgument& argument) {
  // The caller passes the same object each time, so the last argument's text must not linger.
  argument = TracedArgument();
  if (at >= list.size()) return false;
  while (at < list.size() && list[at] != ',' && list[at] != ' ') argument.value += list[at++];
  if (at < list.size() && list[at] == ' ') {
    ++at;
    if (at < list.size() && list[at] == 'L') ++at;
    if (at < list.size() && list[at] == '"') {
      argument.hasText = true;
      for (++at; at < list.size() && list[at] != '"'; ++at) {
        // An escape is taken together with its backslash, so an escaped quote does not end the
        // text.
        if (list[at] == '\\' && at + 1 < list.size()) {
          char escaped = list[++at];
          switch (escaped) {
            case 'n':
              argument.text += '\n';
              break;
            case 'r':
              argument.text += '\r';
              break;
            case 't':
              argument.text += '\t';
              break;
            case '\\':
            case '"':
              argument.text += escaped;
              break;
            default:
              if (!AppendUnitEscape(list, at, argument.text)) {
                argument.text += '\\';
                argument.text += escaped;
              }
              break;
          }
        } else {
          argument.text += list[at];
        }
      }
      // In a text without a closing quote this moves at beyond the end of the list; the bounds
      // checks below and in the next call allow for that.
      ++at;  // the closing quote
    }
    while (at < list.size() && list[at] != ',') ++at;  // "..." of a cut text
  }
  if (at < list.size() && list[at] == ',') ++at;
  return true;
}

// Splits "pid:tid:Call DLL.Function(arguments) ret=address" and its Ret line.
struct Line {
  unsigned long process = 0, thread = 0;
  bool call = false;
  std::string function, arguments, result;
  unsigned long long returnAddress = 0;
};

// From "0024:0028:Ret  KERNEL32.CloseHandle() retval=00000001 ret=140001234" it takes process
// 0x24, thread 0x28, the function's name, result "00000001" and return address 0x140001234. On
// false, line may be partly filled.
bool ParseLine(const std::string& text, Line& line) {
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  size_t kind = second + 1;
  if (text.compare(kind, 5, "Call ") == 0) {
    line.call = true;
  } else if (text.compare(kind, 5, "Ret  ") == 0) {
    line.call = false;
  } else {
    return false;
  }
  line.process = strtoul(text.substr(0, first).c_str(), nullptr, 16);
  line.thread = strtoul(text.substr(first + 1, second - first - 1).c_str(), nullptr, 16);
  // Both markers are five characters long, "Ret" being followed by two blanks, so the name starts
  // at the same place in either kind of line.
  size_t name = kind + 5, open = text.find('(', name);
  // Searched from the end, as is the closing parenthesis below: a text argument may itself contain
  // " ret=" or ")".
  size_t returnAt = text.rfind(" ret=");
  if (open == std::string::npos || returnAt == std::string::npos || returnAt < open) return false;
  line.function = text.substr(name, open - name);
  size_t close = text.rfind(')', returnAt);
  if (close == std::string::npos || close < open) return false;
  line.arguments = text.substr(open + 1, close - open - 1);
  // Looked for only behind the arguments, so that a text in them cannot pass for the result. A
  // Call line has none and leaves it empty.
  size_t retval = text.find("retval=", close);
  if (retval != std::string::npos && retval < returnAt)
    line.result = text.substr(retval + 7, returnAt - retval - 7);
  line.returnAddress = strtoull(text.c_str() + returnAt + 5, nullptr, 16);
  return true;
}

// The lines of a trace, each without its line end.
std::vector<std::string> Lines(const std::string& trace) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < trace.size()) {
    size_t end = trace.find('\n', at);
    // A last line without a line end still counts, while a final line end adds no empty line.
    if (end == std::string::npos) end = trace.size();
    lines.push_back(trace.substr(at, end - at));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    at = end + 1;
  }
  return lines;
}

}  // namespace

// Gathers the calls of every module in the process first and picks out the program's own at the
// end. The pending lists hold indexes into all, because references would not survive its growth.
std::vector<TracedCall> ProgramCalls(const std::string& trace, unsigned long processId,
                                     unsigned long long imageBase, unsigned long long imageSize) {
  std::vector<TracedCall> all;
  std::map<unsigned long, std::vector<size_t>> open;  // per thread, calls not yet returned
  for (const std::string& text : Lines(trace)) {
    Line line;
    if (!ParseLine(text, line) || (processId != 0 && line.process != processId)) continue;
    std::vector<size_t>& pending = open[line.thread];
    if (line.call) {
      TracedCall call;
      call.function = line.function;
      call.returnAddress = line.returnAddress;
      call.thread = line.thread;
      size_t argumentAt = 0;
      TracedArgument argument;
      while (NextArgument(line.arguments, argumentAt, argument)) call.arguments.push_back(argument);
      pending.push_back(all.size());
      all.push_back(call);
      continue;
    }
    // A Ret closes the innermost open call of that function on its thread.
    for (size_t i = pending.size(); i-- > 0;) {
      TracedCall& call = all[pending[i]];
      // The return address tells apart calls of one function from different places. A Ret that
      // matches no open call is dropped.
      if (call.function == line.function && call.returnAddress == line.returnAddress) {
        call.result = line.result;
        // Calls opened after this one go too, as they can no longer return: with A, B and C open,
        // a Ret of B leaves only A, and C keeps its empty result.
        pending.erase(pending.begin() + static_cast<long>(i), pending.end());
        break;
      }
    }
  }
  std::vector<TracedCall> own;
  for (const TracedCall& call : all)
    if (call.returnAddress >= imageBase && call.returnAddress < imageBase + imageSize)
      own.push_back(call);
  return own;
}

std::vector<std::string> WineMessages(const std::string& trace) {
  std::vector<std::string> messages;
  for (const std::string& text : Lines(trace)) {
    unsigned long process = 0, thread = 0;
    int prefix = 0;
    // sscanf does not count %n, so prefix tells whether the second colon was there: it is 10 for
    // "0158:02d4:err:" and stays 0 if the match broke off earlier.
    bool ofAThread = sscanf(text.c_str(), "%lx:%lx:%n", &process, &thread, &prefix) == 2 && prefix;
    if (!text.empty() && (!ofAThread || text.compare(prefix, 4, "err:") == 0))
      messages.push_back(text);
  }
  return messages;
}

// An err line of the process appears here as well as in WineMessages.
std::vector<std::string> ChannelLines(const std::string& trace, unsigned long processId) {
  std::vector<std::string> found;
  for (const std::string& text : Lines(trace)) {
    unsigned long process = 0, thread = 0;
    int prefix = 0;
    if (sscanf(text.c_str(), "%lx:%lx:%n", &process, &thread, &prefix) != 2 || !prefix ||
        process != processId || text.compare(prefix, 5, "Call ") == 0 ||
        text.compare(prefix, 5, "Ret  ") == 0)
      continue;
    found.push_back(text.substr(prefix));
  }
  return found;
}

// Reads the headers from the file, not from a running process, so the range fits a trace only if
// the program was loaded at its preferred base. On false, base and size are left as they were.
bool ImageRange(const std::wstring& program, unsigned long long& base, unsigned long long& size) {
  std::string image = ReadBytes(program);
  if (image.size() < 0x40) return false;
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
      static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > image.size())
    return false;
  const IMAGE_NT_HEADERS64* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  // A 32-bit image is refused: its optional header has another layout, and the fields below would
  // be read from the wrong places.
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return false;
  base = nt->OptionalHeader.ImageBase;
  size = nt->OptionalHeader.SizeOfImage;
  return true;
}

TracedRun RunTraced(const std::wstring& program, const std::wstring& commandLine,
                    const std::wstring& functions, const wchar_t* folder, CloseBy how,
                    const std::wstring& channels) {
  TracedRun traced;
  HKEY key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kRelayKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  // The size is in bytes and includes the terminating null: a list of 20 characters gives 42.
  RegSetValueExW(key, L"RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(functions.c_str()),
                 static_cast<DWORD>((functions.size() + 1) * sizeof(wchar_t)));
  std::wstring traceFile = ErrorOutputFile();
  // The file also holds the output of earlier runs; this size marks where the new run's part
  // begins.
  size_t before = ReadBytes(traceFile).size();
  // The new process inherits this. ParseLine needs the process id that +pid puts first in each
  // line; channels brings its own leading comma.
  SetEnvironmentVariableW(L"WINEDEBUG", (L"+pid,+relay" + channels).c_str());
  Process process = Start(commandLine, folder);
  // Set at once, so that programs this one starts later are not traced.
  SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
  DWORD processId = process.dwProcessId;
  traced.outcome = AnswerAndWait(process, how);
  // The list would apply to other traced programs of this user too, so it goes once the run is
  // over.
  RegDeleteValueW(key, L"RelayInclude");
  RegCloseKey(key);
  unsigned long long base = 0, size = 0;
  std::string trace = ReadBytes(traceFile);
  trace = trace.size() > before ? trace.substr(before) : std::string();
  traced.wineMessages = WineMessages(trace);
  // An id of 0 must not get through, since ProgramCalls takes it to mean any process.
  if (processId && ImageRange(program, base, size) && !trace.empty())
    traced.calls = ProgramCalls(trace, processId, base, size);
  if (processId) traced.channelLines = ChannelLines(trace, processId);
  return traced;
}

// The name must match in full, DLL included, as in "KERNEL32.CloseHandle".
std::vector<TracedCall> CallsOf(const std::vector<TracedCall>& calls, const std::string& function) {
  std::vector<TracedCall> found;
  for (const TracedCall& call : calls)
    if (call.function == function) found.push_back(call);
  return found;
}

size_t OtherHandlesClosedAfter(const std::vector<TracedCall>& calls, size_t index) {
  // A handle's value comes back once it is closed: a traced create's handle
  // counts as its own from that create to its close only.
  std::vector<std::string> open, closed;
  // Starts at the first call, not at index, to know which traced handles are still open there. If
  // CreateFileW gave 44 before index and 44, 48 and 4c are closed after it, 44 is struck off and
  // the answer is 2.
  for (size_t i = 0; i < calls.size(); ++i) {
    const TracedCall& call = calls[i];
    if (call.function == "KERNEL32.CreateFileW" || call.function == "KERNEL32.CreateMutexW")
      open.push_back(call.result);
    // A close that failed released nothing and is passed over.
    if (call.function != "KERNEL32.CloseHandle" || call.arguments.empty() ||
        call.result == "00000000")
      continue;
    const std::string& handle = call.arguments[0].value;
    auto traced = std::find(open.begin(), open.end(), handle);
    if (traced != open.end())
      open.erase(traced);
    else if (i > index && std::find(closed.begin(), closed.end(), handle) == closed.end())
      closed.push_back(handle);
  }
  return closed.size();
}

}  // namespace bench
