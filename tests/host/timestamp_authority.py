#!/usr/bin/python3
"""An RFC 3161 timestamp authority on loopback for release_test: each POSTed
query is answered by `openssl ts -reply` with the given configuration.
Prints the port it listens on, then serves until killed.
Usage: timestamp_authority.py <openssl-ts-config> <work-dir>
"""
import http.server
import os
import subprocess
import sys

config, work = sys.argv[1], sys.argv[2]


class Authority(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        query_file, reply_file = os.path.join(work, "query.tsq"), os.path.join(work, "reply.tsr")
        with open(query_file, "wb") as f:
            f.write(query)
        result = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile",
                                 query_file, "-out", reply_file], capture_output=True)
        if result.returncode != 0:
            self.send_error(500, result.stderr.decode(errors="replace")[:200])
            return
        with open(reply_file, "rb") as f:
            reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
print(server.server_address[1], flush=True)
server.serve_forever()
