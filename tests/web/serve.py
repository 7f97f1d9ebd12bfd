#!/usr/bin/env python3
"""Serves the web build's folder over HTTP: scripts/web.sh --serve, and the browser test.

    serve.py FOLDER [--host 127.0.0.1] [--port 8000]

Port 0 lets the system choose; the first line printed is the address to open. Nothing is cached,
so a rebuilt game is what the next reload gets.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
        '.webmanifest': 'application/manifest+json',
    }

    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--quiet', action='store_true')
    a = parser.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    with http.server.ThreadingHTTPServer((a.host, a.port), handler) as server:
        server.quiet = a.quiet
        host, port = server.server_address[:2]
        print(f'http://{host}:{port}/index.html', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
