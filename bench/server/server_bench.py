"""Load benchmark of tevrin-server (make bench-server).

Fills a fresh service with SAVES published saves, then runs wrk for a fixed time at a
fixed number of connections against: the front-page search, a search with a word, a
thumbnail, and the front page with 5% uploads mixed in; beside them nginx serving the
same thumbnail bytes as a static file, in the same run. Once on SQLite (one instance),
once on PostgreSQL with two instances behind nginx (server/deploy/nginx.conf). Prints
requests per second and latency percentiles (p50, p99) of each, its rate as a share of
nginx's (run before and after the service's cases), and the machine's load.
"""
import argparse
import bz2
import concurrent.futures
import hashlib
import http.client
import os
import pwd
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FRONT = "/Search.api?Start=0&Count=16&t=30&ShowVotes=true&Query="
WORDS = ["sand", "water", "lava", "box", "tower", "bomb", "plant", "ice", "fire", "city"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def load():
    """The machine's load averages over 1, 5 and 15 minutes, as uptime shows them."""
    with open("/proc/loadavg") as f:
        return ", ".join(f.read().split()[:3])


def md5(text):
    return hashlib.md5(text).hexdigest().encode()


def thumbnail(seed):
    """A compressed thumbnail: 612 x 384 element bytes behind the 8-byte header."""
    rnd = random.Random(seed)
    rows = []
    for y in range(384):
        kind = rnd.randrange(1, 40) if y > 200 else 0
        rows.append(bytes([kind]) * 612)
    return b"ShIt" + bytes([58, 4, 153, 96]) + bz2.compress(b"".join(rows))


def multipart(fields):
    boundary = b"tevrinbenchBoundary7x"
    body = b""
    for name, filename, data in fields:
        body += b"--" + boundary + b"\r\ncontent-disposition: form-data; name=\"" + name + b"\""
        if filename:
            body += b"; filename=\"" + filename + b"\""
        body += b"\r\n\r\n" + data + b"\r\n"
    return boundary, body + b"--" + boundary + b"--\r\n"


class Bench:
    def __init__(self, args):
        self.args = args
        self.dir = tempfile.mkdtemp(prefix="tevrin-bench-")
        os.chmod(self.dir, 0o755)
        self.procs = []
        build = os.path.abspath(args.build)  # the run happens in its own folder
        self.server = os.path.join(build, "server", "tevrin-server")
        self.cli = os.path.join(build, "tevrin-cli")
        subprocess.run([self.cli, "run", "--scene", os.path.join(ROOT, "bench/scenes/mixed.json"), "--frames", "0",
                        "--out-save", "world.bin"], cwd=self.dir, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(self.dir, "world.bin"), "rb") as f:
            self.save = f.read()
        self.thumb = thumbnail(1)
        with open(os.path.join(self.dir, "thumb.bin"), "wb") as f:
            f.write(self.thumb)
        self.signature = md5(b"bench-" + md5(b"bench-secret"))

    def spawn(self, command, log, user=None):
        out = open(os.path.join(self.dir, log), "ab")
        if user and os.geteuid() == 0:
            command = ["runuser", "-u", user, "--"] + command
        p = subprocess.Popen(command, stdout=out, stderr=out, cwd=self.dir)
        self.procs.append(p)
        return p

    def upload_request(self, name):
        boundary, body = multipart([(b"Name", None, name), (b"Data", b"save.bin", self.save),
                                    (b"Thumb", b"thumb.bin", self.thumb), (b"Publish", None, b"Public")])
        headers = {"X-Auth-User": "bench", "X-Auth-Objects": "Name Data Thumb Publish",
                   "X-Auth-Hash": self.signature.decode(),
                   "Content-Type": "multipart/form-data, boundary=" + boundary.decode()}
        return headers, body

    def seed(self, port, count):
        def one(k):
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
            name = ("%s %s %d" % (random.choice(WORDS), random.choice(WORDS), k)).encode()
            headers, body = self.upload_request(name)
            c.request("POST", "/Save.api", body, headers)
            answer = c.getresponse().read()
            c.close()
            return answer.startswith(b"OK ")
        with concurrent.futures.ThreadPoolExecutor(16) as pool:
            made = sum(pool.map(one, range(count)))
        if made != count:
            sys.exit("bench-server: only %d of %d uploads were stored" % (made, count))

    def wrk(self, port, path, script=None):
        command = ["wrk", "-t4", "-c%d" % self.args.connections, "-d%ds" % self.args.seconds, "--latency"]
        if script:
            command += ["-s", script]
        out = subprocess.run(command + ["http://127.0.0.1:%d%s" % (port, path)], capture_output=True,
                             text=True).stdout
        rate = re.search(r"Requests/sec:\s+([\d.]+)", out)
        p50 = re.search(r"50%\s+([\d.]+)(us|ms|s)", out)
        p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
        errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
        # Connections refused or closed by the server count as failed requests too.
        line = re.search(r"Socket errors:(.*)", out)
        socket_errors = sum(int(n) for n in re.findall(r"\d+", line.group(1))) if line else 0

        def ms(m):
            if not m:
                return float("nan")
            return float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]
        return (float(rate.group(1)) if rate else 0.0, ms(p50), ms(p99),
                (int(errors.group(1)) if errors else 0) + socket_errors)

    def upload_script(self):
        headers, body = self.upload_request(b"mixed upload")
        with open(os.path.join(self.dir, "upload.body"), "wb") as f:
            f.write(body)
        lua = os.path.join(self.dir, "mix.lua")
        with open(lua, "w") as f:
            f.write("local f = io.open('%s', 'rb')\nlocal body = f:read('*all')\nf:close()\n" %
                    os.path.join(self.dir, "upload.body"))
            f.write("local headers = {%s}\n" % ", ".join('["%s"] = "%s"' % kv for kv in headers.items()))
            f.write("math.randomseed(os.time())\n")
            f.write("request = function()\n  if math.random() < 0.05 then\n"
                    "    return wrk.format('POST', '/Save.api', headers, body)\n  end\n"
                    "  return wrk.format('GET', '%s')\nend\n" % FRONT)
        return lua

    def nginx(self, site):
        d = self.dir
        for sub in ("body", "proxy", "fastcgi", "uwsgi", "scgi"):
            os.makedirs(os.path.join(d, "temp", sub), exist_ok=True)
        conf = os.path.join(d, "nginx-%d.conf" % len(self.procs))
        with open(conf, "w") as f:
            f.write("daemon off;\nmaster_process on;\nworker_processes 4;\npid %s.pid;\n"
                    "error_log %s/nginx-error.log;\n%s"
                    "events { worker_connections 1024; }\nhttp {\n access_log off;\n"
                    " client_body_temp_path %s/temp/body;\n proxy_temp_path %s/temp/proxy;\n"
                    " fastcgi_temp_path %s/temp/fastcgi;\n uwsgi_temp_path %s/temp/uwsgi;\n"
                    " scgi_temp_path %s/temp/scgi;\n%s\n}\n" % (conf, d, "user root;\n" if os.geteuid() == 0 else "",
                                                             d, d, d, d, d, site))
        self.spawn(["/usr/sbin/nginx", "-p", d, "-e", d + "/nginx-error.log", "-c", conf], "nginx.log")

    def static_nginx(self):
        port = free_port()
        self.nginx(" server { listen 127.0.0.1:%d; root %s; }" % (port, self.dir))
        wait_port(port)
        return port

    def add_user(self, extra):
        subprocess.run([self.server, "user", "add", "bench"] + extra, input=b"bench-secret\n", check=True,
                       stderr=subprocess.DEVNULL)

    def start_instance(self, name, extra):
        port = free_port()
        self.spawn([self.server, "serve", "--listen", "127.0.0.1:%d" % port, "--data",
                    os.path.join(self.dir, name)] + extra, name + ".log")
        if not wait_port(port):
            sys.exit("bench-server: the service did not start (see %s/%s.log)" % (self.dir, name))
        return port

    def postgres(self):
        folder = os.path.join(self.dir, "pg")
        os.makedirs(folder)
        if os.geteuid() == 0:
            entry = pwd.getpwnam("postgres")
            os.chown(folder, entry.pw_uid, entry.pw_gid)
        bindir = subprocess.run(["pg_config", "--bindir"], capture_output=True, text=True).stdout.strip()
        initdb = [os.path.join(bindir, "initdb"), "-D", folder + "/data", "-A", "trust", "-U", "tevrin",
                  "--locale=C", "-E", "UTF8"]
        if os.geteuid() == 0:
            initdb = ["runuser", "-u", "postgres", "--"] + initdb
        subprocess.run(initdb, check=True, stdout=subprocess.DEVNULL)
        port = free_port()
        self.spawn([os.path.join(bindir, "postgres"), "-D", folder + "/data", "-k", folder, "-p", str(port),
                    "-c", "listen_addresses=127.0.0.1", "-c", "max_connections=100"], "postgres.log", "postgres")
        wait_port(port)
        time.sleep(1)
        subprocess.run(["psql", "-h", "127.0.0.1", "-p", str(port), "-U", "tevrin", "-d", "postgres", "-q",
                        "-c", "CREATE DATABASE tevrin"], check=True)
        return "postgresql://tevrin@127.0.0.1:%d/tevrin" % port

    def measure(self, title, port, static_port, first_id):
        rows = [("front page", FRONT, None), ("search a word", "/Search.api?Query=lava&Start=0&Count=16", None),
                ("thumbnail", "/Get.api?Op=thumb&ID=%d" % first_id, None),
                ("front page + 5% uploads", "/", self.upload_script()),
                ("nginx static thumbnail", None, None)]  # the mean of a run before and one after
        print("\n%s (%d saves, %d connections, %d s each; load %s)" % (title, self.args.saves, self.args.connections,
                                                                         self.args.seconds, load()))
        print("%-26s %12s %10s %10s %8s %8s" % ("", "requests/s", "p50 ms", "p99 ms", "failed", "/ nginx"))
        # nginx before and after the service's cases, so that every row can be given as a
        # share of its rate on the same machine at about the same time.
        measured = {}
        static = [self.wrk(static_port, "/thumb.bin")]
        for name, path, script in rows[:-1]:
            measured[name] = self.wrk(port, path, script)
        static.append(self.wrk(static_port, "/thumb.bin"))
        measured[rows[-1][0]] = tuple(sum(run[k] for run in static) / len(static) for k in range(4))
        static_rate = measured[rows[-1][0]][0]
        for name, _, _ in rows:
            rate, p50, p99, errors = measured[name]
            share = rate / static_rate if static_rate else float("nan")
            print("%-26s %12.0f %10.2f %10.2f %8d %8.2f" % (name, rate, p50, p99, errors, share))
        print("nginx before and after: %.0f and %.0f requests/s" % (static[0][0], static[1][0]))
        print("load after the run: %s" % load())
        sys.stdout.flush()

    def run(self):
        static_port = self.static_nginx()
        if "sqlite" in self.args.backends:
            data = os.path.join(self.dir, "sqlite")
            self.add_user(["--data", data])
            # wrk is one client with many connections: it may open them all at once.
            port = self.start_instance("sqlite", ["--connections-per-address", str(self.args.connections)])
            self.seed(port, self.args.saves)
            self.measure("SQLite, one instance", port, static_port, 1)
        if "postgres" in self.args.backends:
            db = self.postgres()
            self.add_user(["--data", os.path.join(self.dir, "pg-a"), "--db", db])
            a = self.start_instance("pg-a", ["--db", db, "--trusted-proxy", "127.0.0.1"])
            b = self.start_instance("pg-b", ["--db", db, "--trusted-proxy", "127.0.0.1"])
            with open(os.path.join(ROOT, "server/deploy/nginx.conf")) as f:
                site = f.read()
            front = free_port()
            site = site.replace("127.0.0.1:8081", "127.0.0.1:%d" % a).replace("127.0.0.1:8082", "127.0.0.1:%d" % b)
            site = site.replace("listen 80;", "listen 127.0.0.1:%d;" % front)
            # wrk is one client with many connections: the per-client limit is lifted.
            site = site.replace("limit_conn tevrin_per_client 32;", "")
            self.nginx(site)
            wait_port(front)
            self.seed(front, self.args.saves)
            self.measure("PostgreSQL, two instances behind nginx", front, static_port, 1)

    def stop(self):
        # runuser does not pass signals on: PostgreSQL gets its fast shutdown directly.
        try:
            with open(os.path.join(self.dir, "pg/data/postmaster.pid")) as f:
                os.kill(int(f.readline()), signal.SIGINT)
        except (OSError, ValueError):
            pass
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in self.procs:
            try:
                p.wait(20)
            except subprocess.TimeoutExpired:
                p.kill()
        if self.args.keep:
            print("the run's files and logs are in", self.dir)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    parser.add_argument("--saves", type=int, default=10000)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--connections", type=int, default=64)
    parser.add_argument("--backends", default="sqlite,postgres")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder with the logs")
    args = parser.parse_args()
    bench = Bench(args)
    try:
        bench.run()
    finally:
        bench.stop()


if __name__ == "__main__":
    main()
