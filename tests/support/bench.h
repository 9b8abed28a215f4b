// What every bench test uses, one header per concern: the bench's faults told
// apart, the program under test and processes, files, a small disk, the
// sandbox of shell folders, the message-box driver, the killer, links, the
// browser recorder's log, readers for what the program writes, one whole
// run, the program's own calls from Wine's trace.
#pragma once

#include "bench_faults.h"
#include "bench_names.h"
#include "files.h"
#include "killer.h"
#include "links.h"
#include "message_boxes.h"
#include "processes.h"
#include "readers.h"
#include "recorder.h"
#include "run.h"
#include "sandbox.h"
#include "small_disk.h"
#include "text.h"
#include "trace.h"
