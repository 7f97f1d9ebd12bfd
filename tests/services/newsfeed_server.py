#!/usr/bin/env python3
"""A web server for the newsfeed scenario: serves a folder on 127.0.0.1 on a port the system
picks, printed as the first line ("port N"). A file with a ".cut" file beside it is sent with its
full length announced and then only half of it before the connection drops."""
import http.server
import os
import sys

folder = sys.argv[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = os.path.join(folder, self.path.lstrip("/"))
        if os.path.isfile(path) and os.path.exists(path + ".cut"):
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print("port", server.server_address[1], flush=True)
server.serve_forever()
