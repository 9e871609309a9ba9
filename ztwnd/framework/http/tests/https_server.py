#!/usr/bin/python3
"""HTTPS peer of the HTTP client tests.

https_server.py PORTFILE CERT KEY [CERT KEY ...]: one listener on 127.0.0.1,
port 0, per certificate and key; writes the ports, blank-separated, to
PORTFILE once all listen; answers every GET with "secure ok"; ends when its
standard input closes.
"""
import http.server
import os
import ssl
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        body = b"secure ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    servers = []
    for cert, key in zip(sys.argv[2::2], sys.argv[3::2]):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        servers.append(server)
    ports = " ".join(str(s.server_address[1]) for s in servers)
    with open(sys.argv[1] + ".part", "w") as out:
        out.write(ports)
    os.rename(sys.argv[1] + ".part", sys.argv[1])
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
