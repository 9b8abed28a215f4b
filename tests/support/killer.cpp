/*
 * Runs a program as its debugger and counts the watched calls it reaches, so that it can be ended
 * just before a chosen one. RunAndKillBefore starts it through Start, then answers debug events in
 * one loop. A breakpoint at each image's entry comes first; when hit, it gives way to breakpoints
 * on the watched functions. Each later hit may add a step, then either ends everything or lets the
 * call go on, with the breakpoint put back after a single step. Between events the same loop looks
 * for the program's open message box, which takes a number in the same count.
 */
#include "killer.h"

#include <map>

#include "bench_faults.h"
#include "message_boxes.h"
#include "processes.h"
#include "text.h"

namespace bench {

namespace {

struct Watched {
  const wchar_t* module;
  const char* function;
  int detailArgument;  // the wide text shown for it: 1 = rcx, 2 = rdx; 0 none
  bool fromAnyCaller;  // counted whoever calls it, not only the program's image
};

// tests/imports.txt's rows that change something.
const Watched kWatched[] = {
#include "watched_calls.h"
};

struct Breakpoint {
  const Watched* watched;
  BYTE original;
};

bool ReadInto(HANDLE process, ULONG_PTR address, void* into, SIZE_T size) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<void*>(address), into, size, &read) &&
         read == size;
}

bool WriteByte(HANDLE process, ULONG_PTR address, BYTE value) {
  SIZE_T written = 0;
  bool done = WriteProcessMemory(process, reinterpret_cast<void*>(address), &value, 1, &written) &&
              written == 1;
  // Without this the processor might still run the old instruction byte.
  FlushInstructionCache(process, reinterpret_cast<void*>(address), 1);
  return done;
}

std::wstring ReadText(HANDLE process, ULONG_PTR address) {
  std::wstring text;
  wchar_t c = 0;
  // One character at a time, since a larger read could run past the text into unmapped memory and
  // fail whole. A null address gives an empty text, an unreadable one ends it where it stands, and
  // 4096 characters are the most taken.
  while (address && text.size() < 4096 && ReadInto(process, address, &c, sizeof(c)) && c) {
    text += c;
    address += sizeof(c);
  }
  return text;
}

ULONG_PTR Argument(HANDLE process, const CONTEXT& context, int which) {
  switch (which) {
    case 1:
      return context.Rcx;
    case 2:
      return context.Rdx;
    case 3:
      return context.R8;
    // Holds only at a function's first instruction, where rsp points at the return address and
    // four reserved slots follow it: argument 5 lies at rsp + 40, which is 8 * 5.
    default: {
      ULONG_PTR value = 0;
      ReadInto(process, context.Rsp + 8 * which, &value, sizeof(value));
      return value;
    }
  }
}

}  // namespace

std::string Describe(const ChangingStep& step) {
  return step.function + (step.detail.empty() ? "" : " " + Narrow(step.detail));
}

KilledRun RunAndKillBefore(const std::wstring& commandLine, size_t killAt,
                           const KillOptions& options) {
  KilledRun run;
  // A start the platform refuses (error 1359 under load) is tried again.
  Process started =
      Start(commandLine, nullptr, options.followStarted ? DEBUG_PROCESS : DEBUG_ONLY_THIS_PROCESS);
  if (!started.started) {
    run.startError = started.startError;
    run.exitCode = kNeverStarted;
    run.benchFault =
        "the killer could not start " + Narrow(commandLine) + ": " + ErrorText(run.startError);
    return run;
  }
  run.started = true;
  HANDLE process = started.hProcess;
  CloseHandle(started.hThread);

  // The functions' addresses are the test program's own: Wine maps its
  // system DLLs at one base in every process (checked byte for byte below).
  std::map<ULONG_PTR, const Watched*> watchedAt;
  for (const Watched& watched : kWatched) {
    FARPROC function = GetProcAddress(GetModuleHandleW(watched.module), watched.function);
    // A module the test program has not mapped yet is loaded and kept, so the address stays valid
    // for the byte comparison later.
    if (!function) function = GetProcAddress(LoadLibraryW(watched.module), watched.function);
    if (!function) {
      run.benchFault = std::string("the killer found no ") + watched.function;
      NoteBenchFault();
      TerminateProcess(process, 1);
    }
    watchedAt[reinterpret_cast<ULONG_PTR>(function)] = &watched;
  }
  // Each process followed: its image, its entry and the breakpoints set in it
  // (a DLL it has not mapped gets none: nothing there can be called).
  struct Followed {
    HANDLE process = nullptr;
    ULONG_PTR imageBase = 0, imageEnd = 0, entry = 0;
    BYTE entryByte = 0;
    bool armed = false;
    std::map<ULONG_PTR, BYTE> originals;
  };
  std::map<DWORD, Followed> followed;
  // Termination is only begun here; the exit events still arrive in the loop below, which empties
  // followed.
  auto stopAll = [&]() {
    TerminateProcess(process, 1);
    for (auto& each : followed) TerminateProcess(each.second.process, 1);
  };
  std::map<DWORD, std::pair<DWORD, ULONG_PTR>>
      rearm;  // thread: its process, the breakpoint stepped over
  HWND boxAnswered = nullptr;
  DWORD begin = GetTickCount();
  bool programEnded = false;
  while (!programEnded || !followed.empty()) {
    DEBUG_EVENT event;
    // The short timeout gives the loop a turn while the program just waits, as it does behind a
    // message box.
    if (!WaitForDebugEvent(&event, 20)) {
      if (GetTickCount() - begin > kPatienceMs) {
        if (run.benchFault.empty())
          run.benchFault = "the program under the killer did not end in " +
                           std::to_string(kPatienceMs / 1000) + " s";
        stopAll();
        // The first overrun ends the processes and goes on collecting their exit events; past
        // twice the time the loop gives up on those too.
        if (GetTickCount() - begin > 2 * kPatienceMs) break;
        continue;
      }
      // Running: a message box of its own may stand open.
      if (programEnded || !MessageBoxOpen(started.dwProcessId)) continue;
      MessageBoxSeen box = WaitForMessageBox(0, started.dwProcessId);
      // A box may still be open on the next turn after it was answered; remembering its window
      // keeps it from being counted twice.
      if (!box.window || box.window == boxAnswered) continue;
      boxAnswered = box.window;
      run.steps.push_back({"box open", box.text});
      if (run.steps.size() == killAt) {
        run.killed = true;
        stopAll();
      } else {
        CloseMessageBox(box.window);
      }
      continue;
    }
    DWORD status = DBG_CONTINUE;
    Followed& at_process = followed[event.dwProcessId];
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT: {
        const CREATE_PROCESS_DEBUG_INFO& info = event.u.CreateProcessInfo;
        if (info.hFile) CloseHandle(info.hFile);
        Followed& one = at_process;
        one.process = info.hProcess;
        // Started in the moment of a stop: ended with the others.
        if (run.killed) TerminateProcess(one.process, 1);
        one.imageBase = reinterpret_cast<ULONG_PTR>(info.lpBaseOfImage);
        IMAGE_DOS_HEADER dos = {};
        IMAGE_NT_HEADERS64 nt = {};
        // The headers give the image's size, hence the range from imageBase up to imageEnd that
        // tells the program's own calls from those its DLLs make.
        ReadInto(one.process, one.imageBase, &dos, sizeof(dos));
        ReadInto(one.process, one.imageBase + dos.e_lfanew, &nt, sizeof(nt));
        one.imageEnd = one.imageBase + nt.OptionalHeader.SizeOfImage;
        // Every static import is bound once the image's entry is reached.
        one.entry = reinterpret_cast<ULONG_PTR>(info.lpStartAddress);
        if (!ReadInto(one.process, one.entry, &one.entryByte, 1) ||
            !WriteByte(one.process, one.entry, 0xCC)) {
          run.benchFault = "the killer could not set a breakpoint at the entry";
          NoteBenchFault();
          stopAll();
        }
        break;
      }
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        if (event.dwProcessId == started.dwProcessId) {
          run.exitCode = event.u.ExitProcess.dwExitCode;
          programEnded = true;
          if (options.whenProgramEnds && !run.killed) options.whenProgramEnds();
        }
        followed.erase(event.dwProcessId);
        break;
      case EXCEPTION_DEBUG_EVENT: {
        Followed& one = at_process;
        const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
        ULONG_PTR at = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
        // The address of the int3, or the one after it, as a platform gives it.
        if (record.ExceptionCode == EXCEPTION_BREAKPOINT && at != one.entry &&
            !one.originals.count(at) && (at - 1 == one.entry || one.originals.count(at - 1)))
          --at;
        HANDLE thread =
            OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_FULL;
        // Takes only the breakpoints set here: the entry's until the process is armed, then the
        // watched functions'. The system's own first breakpoint in a new process matches neither
        // and simply continues.
        if (record.ExceptionCode == EXCEPTION_BREAKPOINT &&
            (at == one.entry && !one.armed ? true : one.originals.count(at) > 0)) {
          GetThreadContext(thread, &context);
          context.Rip = at;  // back over the int3, wherever the platform left it
          if (at == one.entry && !one.armed) {
            WriteByte(one.process, one.entry, one.entryByte);
            one.armed = true;
            for (auto& placed : watchedAt) {
              ULONG_PTR address = placed.first;
              BYTE theirs[16] = {}, ours[16] = {};
              // The function as the test program has it gives the bytes expected in the other
              // process; a difference would mean the breakpoint lands on some other code.
              memcpy(ours, reinterpret_cast<void*>(address), sizeof(ours));
              if (!ReadInto(one.process, address, theirs, sizeof(theirs))) {
                if (event.dwProcessId != started.dwProcessId) continue;  // not mapped there
                // In the program itself an unreadable function is a fault, so the bytes are made
                // to differ and the check below reports it.
                theirs[0] = ~ours[0];
              }
              if (memcmp(theirs, ours, sizeof(ours)) != 0) {
                run.benchFault = std::string("the program's ") + placed.second->function +
                                 " is not at the test program's address";
                NoteBenchFault();
                stopAll();
                break;
              }
              one.originals[address] = theirs[0];
              WriteByte(one.process, address, 0xCC);
            }
          } else {
            const Watched& watched = *watchedAt[at];
            ULONG_PTR returnAddress = 0;
            // No instruction of the function has run yet, so the top of the stack is the address
            // it returns to, in its caller.
            ReadInto(one.process, context.Rsp, &returnAddress, sizeof(returnAddress));
            bool fromImage = returnAddress >= one.imageBase && returnAddress < one.imageEnd;
            bool counted = (fromImage || watched.fromAnyCaller) && !run.killed;
            if (counted && std::string(watched.function) == "CreateFileW") {
              ULONG_PTR disposition = Argument(one.process, context, 5);
              counted = disposition != OPEN_EXISTING;
            }
            bool killHere = false;
            if (counted) {
              ChangingStep step{watched.function, L""};
              if (watched.detailArgument)
                step.detail =
                    ReadText(one.process, Argument(one.process, context, watched.detailArgument));
              run.steps.push_back(step);
              // The step is already in the list but its call has not run: with killAt 3, the third
              // step makes the size 3 and the run stops there. The size is at least 1 here, so a
              // killAt of 0 never matches.
              killHere =
                  run.steps.size() == killAt || (options.killBefore && options.killBefore(step));
            }
            if (run.killed || killHere) {
              run.killed = true;
              stopAll();
            } else {
              // Over the call's first instruction with its own byte back.
              WriteByte(one.process, at, one.originals[at]);
              // The single-step flag stops the thread again after one instruction, when the int3
              // can go back in for the next call.
              context.EFlags |= 0x100;
              rearm[event.dwThreadId] = {event.dwProcessId, at};
            }
          }
          SetThreadContext(thread, &context);
        } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && rearm.count(event.dwThreadId)) {
          WriteByte(followed[rearm[event.dwThreadId].first].process, rearm[event.dwThreadId].second,
                    0xCC);
          rearm.erase(event.dwThreadId);
        } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
          // The program's own exceptions go on to its own handlers, as they would without a
          // debugger.
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        if (thread) CloseHandle(thread);
        break;
      }
      default:
        break;
    }
    // The process stays frozen until this call, so its bytes and registers are changed while none
    // of its threads runs.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  CloseHandle(process);
  return run;
}

}  // namespace bench
