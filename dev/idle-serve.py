#!/usr/bin/env python3
"""Serves the fixture pages dev/idle-profile.sh measures, over HTTPS on
127.0.0.1:443 inside the private network namespace of one measured program.

    idle-serve.py CERT KEY small|large LOG
    idle-serve.py --page small|large

The second form prints the Teams page instead, for the measures that load
it into a web view of their own (tests/pages/quiet_tick_measure).

Each request's host and path are appended to LOG, a line each. A proxy on
127.0.0.1:8080 carries every CONNECT to that server, whatever host it
names, so the programs need no name resolution (WebKit's resolver asks for
addresses only when a non-loopback interface exists, and the namespace has
none).

A request for a Teams host gets the Teams page (small: about 300 elements;
large: about 17,000); one for a Slack host gets a Slack client page of
about 300 elements; any other host an empty page. Every page is sent with
"Cache-Control: no-store" so a reload measures the same work.
"""
import http.server
import select
import socket
import ssl
import sys
import threading


def teams_page(large):
    chats = 200 if large else 40
    messages = 1500 if large else 200
    rows = "".join(
        '<div role="listitem" data-tid="chat-list-item" style="height:48px">'
        '<img alt="" width="24" height="24"><span>Chat %d</span><span class="t">09:%02d</span></div>' % (i, i % 60)
        if large else
        '<div role="listitem" data-tid="chat-list-item" style="height:48px">Chat %d</div>' % i
        for i in range(chats))
    if large:
        body = "".join(
            '<div data-tid="chat-pane-message" class="m"><div class="avatar"><img alt="" width="32" height="32">'
            '</div><div><div class="h"><span class="author">Person %d</span> <span class="time">09:%d</span></div>'
            '<div class="body"><p>Message %d about the <b>plan</b> for <a href="/x">the release</a> and '
            '<i>the notes</i></p></div><div class="r"><button aria-label="Like">+1</button>'
            '<button aria-label="More">...</button></div></div></div>' % (i % 40, 10 + i % 50, i)
            for i in range(messages))
    else:
        body = "".join('<div data-tid="chat-pane-message"><b>Ann</b> <span>message %d</span></div>' % i
                       for i in range(messages))
    return ("""<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif}</style></head><body>
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div style="width:420px;height:32px;display:flex"><form style="width:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div data-tid="app-bar" style="position:absolute;left:0;top:56px;width:68px;height:600px;display:flex;flex-direction:column">
  <button aria-label="Activity" data-tid="app-bar-activity" style="height:48px">A</button>
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
  <button aria-label="Calendar" data-tid="app-bar-calendar" style="height:48px">K</button>
</div>
<div data-tid="chat-list" style="position:absolute;left:68px;top:56px;width:320px;bottom:0;overflow-y:auto">"""
            + rows + """</div>
<div data-tid="message-pane" role="main" style="position:absolute;left:388px;top:56px;right:0;bottom:0;overflow:auto">"""
            + body + """<div data-tid="ckeditor"><div contenteditable="true" role="textbox"></div></div></div>
</body></html>""")


def slack_page():
    channels = "".join('<div class="p-channel_sidebar__channel" data-qa="channel_sidebar_name_c%d">channel-%d</div>'
                       % (i, i) for i in range(30))
    messages = "".join('<div class="c-message_kit__message" role="listitem"><span class="c-message__sender">Ann'
                       '</span> <div class="p-rich_text_section">message %d</div></div>' % i for i in range(80))
    return ("""<!doctype html><html><head><title>general - Acme - Slack</title>
<style>html,body{margin:0}:root{--sk_primary_background:255, 255, 255}</style></head><body>
<div class="p-client_container" style="height:800px;display:flex;flex-direction:column">
  <div class="p-top_nav" style="height:40px;flex:0 0 40px">Acme</div>
  <div class="p-client_workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" style="grid-column:1;grid-row:1;overflow:auto">
        <div class="p-channel_sidebar"><div data-qa="channel_sidebar_name--selected">general</div>"""
            + channels + """</div></div>
      <div class="p-view_contents" style="grid-column:2;grid-row:1;background:rgb(255, 255, 255);overflow:auto">"""
            + messages + """<div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div></div></div></div></body></html>""")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--page":
        sys.stdout.write(teams_page(sys.argv[2] == "large"))
        return
    cert, key, size, log = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    pages = {
        "teams": teams_page(size == "large").encode(),
        "slack": slack_page().encode(),
        "other": b"<!doctype html><html><head><title>empty</title></head><body></body></html>",
    }

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            host = (self.headers.get("Host") or "").split(":")[0]
            if host.endswith("teams.microsoft.com") or host.endswith("teams.cloud.microsoft"):
                page = pages["teams"]
            elif host.endswith("slack.com"):
                page = pages["slack"]
            else:
                page = pages["other"]
            with open(log, "a", encoding="utf-8") as served:
                served.write("%s %s\n" % (host, self.path))
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    class Tunnel(http.server.BaseHTTPRequestHandler):
        def do_CONNECT(self):
            upstream = socket.create_connection(("127.0.0.1", 443))
            self.send_response(200, "Connection established")
            self.end_headers()
            ends = [self.connection, upstream]
            while True:
                readable, _, _ = select.select(ends, [], [])
                for end in readable:
                    data = end.recv(65536)
                    if not data:
                        upstream.close()
                        return
                    (upstream if end is self.connection else self.connection).sendall(data)

        def log_message(self, *args):
            pass

    proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 8080), Tunnel)
    threading.Thread(target=proxy.serve_forever, daemon=True).start()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
