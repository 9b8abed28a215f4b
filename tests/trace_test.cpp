// The relay-trace reader on a fixture trace: only the program's own calls
// count (its process, return addresses inside its image), each with its
// arguments and result, in order.
#include <gtest/gtest.h>

#include "trace.h"

namespace {

// Each call line begins with process and thread in hex, and ret= is the address the call returns
// to. The lines of two processes and two threads are interleaved, and the messages that are not
// calls stand between CreateProcessW's Call and its Ret, so a reader cannot take the next line for
// the result.
const char kFixture[] =
    "0030:0034:Call KERNEL32.SetDefaultDllDirectories(00000800) ret=140001010\n"
    "0030:0034:Call KERNELBASE.SetDefaultDllDirectories(00000800) ret=7b012345\n"
    "0030:0034:Ret  KERNELBASE.SetDefaultDllDirectories() retval=00000001 ret=7b012345\n"
    "0030:0034:Ret  KERNEL32.SetDefaultDllDirectories() retval=00000001 ret=140001010\n"
    "0030:0038:Call KERNEL32.Sleep(00000064) ret=140002000\n"
    "0040:0044:Call KERNEL32.DeleteFileW(0011f000 L\"C:\\\\other process\") ret=140001020\n"
    "0030:0034:Call KERNEL32.DeleteFileW(0021f7a0 L\"C:\\\\a \\\"b\\\", c \\00dc\\d83d\\dc80\") "
    "ret=140001030\n"
    "0040:0044:Ret  KERNEL32.DeleteFileW() retval=00000000 ret=140001020\n"
    "0030:0034:Ret  KERNEL32.DeleteFileW() retval=00000001 ret=140001030\n"
    "0030:0034:Call KERNEL32.CreateProcessW(0021f000 L\"C:\\\\windows\\\\system32\\\\cmd.exe\","
    "0021f100 L\"cmd /c x\",00000000,00000000,00000000,08000000,00000000,0021f200 L\"C:\\\\d\","
    "0021f300,0021f400) ret=140001040\n"
    "0030:0034:trace:something:else not a call line\n"
    "0050:0054:err:module:import_dll Library x.dll not found\n"
    "wine: Unhandled page fault on read access to 0000000000000000\n"
    "0050:0054:fixme:imm:ImeSetActiveContext stub\n"
    "preloader: Warning: failed to reserve range 0000000000010000-0000000000110000\n"
    "0030:0034:Ret  KERNEL32.CreateProcessW() retval=00000001 ret=140001040\n"
    "0030:0034:Call user32.MessageBoxW(00000000,0021f500 L\"text\",0021f600 L\"caption\",00000040) "
    "ret=150000000\n";

TEST(TraceReaderTest, KeepsOnlyTheProgramsOwnCalls) {
  // The image spans 0x140000000 up to 0x140010000. MessageBoxW returns to 0x150000000 and the
  // KERNELBASE call to 0x7b012345, so both fall outside it.
  std::vector<bench::TracedCall> calls = bench::ProgramCalls(kFixture, 0x30, 0x140000000, 0x10000);
  std::vector<std::string> functions;
  for (const auto& call : calls) functions.push_back(call.function);
  // Not KERNELBASE's (returns into kernel32), not process 0x40's, not the
  // call returning past the image's end.
  EXPECT_EQ(functions,
            (std::vector<std::string>{"KERNEL32.SetDefaultDllDirectories", "KERNEL32.Sleep",
                                      "KERNEL32.DeleteFileW", "KERNEL32.CreateProcessW"}));
  // Stops the test here if the count is wrong, since the checks below index up to calls[3].
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].result, "00000001");
  EXPECT_EQ(calls[0].arguments.size(), 1u);
  EXPECT_EQ(calls[0].arguments[0].value, "00000800");
  EXPECT_EQ(calls[1].thread, 0x38u);
  // The fixture has no Ret line for Sleep; the call is still listed, with an empty result.
  EXPECT_EQ(calls[1].result, "") << "a call that never returned";
  ASSERT_EQ(calls[2].arguments.size(), 1u);
  EXPECT_TRUE(calls[2].arguments[0].hasText);
  EXPECT_EQ(calls[2].arguments[0].text, "C:\\a \"b\", c \u00dc\U0001F480")
      << "quotes, commas and characters beyond ASCII (one a surrogate pair) inside a text";
  // The other process's Ret comes first in the trace and carries 00000000, so matching by function
  // name alone would fail here.
  EXPECT_EQ(calls[2].result, "00000001") << "matched to its own Ret, not the other process's";
  ASSERT_EQ(calls[3].arguments.size(), 10u);
  EXPECT_EQ(calls[3].arguments[0].text, "C:\\windows\\system32\\cmd.exe");
  EXPECT_EQ(calls[3].arguments[4].value, "00000000");
  EXPECT_EQ(calls[3].arguments[5].value, "08000000");
  // A bare pointer, 0021f300, with no quoted string after it.
  EXPECT_FALSE(calls[3].arguments[8].hasText);
  EXPECT_EQ(calls[3].returnAddress, 0x140001040u);
}

TEST(TraceReaderTest, AnyProcessWhenNoneIsGiven) {
  // Process 0 lifts only the process filter: process 0x40's DeleteFileW returns to 0x140001020,
  // inside the image, and makes the fifth call. The address filter still drops the KERNELBASE and
  // MessageBoxW calls.
  EXPECT_EQ(bench::ProgramCalls(kFixture, 0, 0x140000000, 0x10000).size(), 5u);
}

// Wine's own reports of a failure, whichever process made them; never a call,
// a fixme or another channel's line.
TEST(TraceReaderTest, WinesOwnErrorsAreKeptApart) {
  // Messages come back as whole lines in trace order, with the process and thread prefix where
  // Wine wrote one.
  EXPECT_EQ(bench::WineMessages(kFixture),
            (std::vector<std::string>{
                "0050:0054:err:module:import_dll Library x.dll not found",
                "wine: Unhandled page fault on read access to 0000000000000000",
                "preloader: Warning: failed to reserve range 0000000000010000-0000000000110000"}));
}

}  // namespace
