#!/usr/bin/python3
"""A real HTTP server for the proxy tests, on Python's http.server: answers every POST
with the request line, the signing headers and the body it received, so that a test
can see what arrived through the proxy. Usage: echo_server.py PORT"""
import http.server
import sys


class Echo(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = "%s %s\n" % (self.command, self.path)
        for name in ("X-Auth-User", "X-Auth-Objects", "X-Auth-Hash", "Content-type"):
            head += "%s: %s\n" % (name, self.headers.get(name, ""))
        answer = head.encode() + b"\n" + body
        self.send_response(200)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *args):
        pass


http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Echo).serve_forever()
