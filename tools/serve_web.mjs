// tools/serve_web.mjs -- a static server for the web page: serves a folder (default build-web/)
// on http://localhost:PORT/ (default 8080) with the types browsers need for .wasm and .js, and
// with validators (ETag, Last-Modified) so that a second visit downloads only what changed.
// As a module, serve(dir, port) starts one and resolves to it, for the browser tests.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.json': 'application/json',
};

export function serve(dir, port = 8080, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://localhost');
      let path = normalize(join(root, decodeURIComponent(url.pathname)));
      if (path !== root && !path.startsWith(root + sep)) throw new Error('outside');
      let info = await stat(path);
      if (info.isDirectory()) {
        path = join(path, 'index.html');
        info = await stat(path);
      }
      // Validators, so that a browser asks again (no-cache) but downloads only what changed.
      const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {
        'Content-Type': kTypes[extname(path)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'ETag': etag,
        'Last-Modified': info.mtime.toUTCString(),
      };
      const since = Date.parse(request.headers['if-modified-since'] || '');
      const match = request.headers['if-none-match'];
      const unchanged = match !== undefined ?
          match.split(',').some((tag) => tag.trim() === etag || tag.trim() === '*') :
          !Number.isNaN(since) && Math.floor(info.mtimeMs / 1000) <= Math.floor(since / 1000);
      if (unchanged) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      const body = await readFile(path);
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  serve(dir, port, 'localhost').then(() => {
    console.log(`Fernleaf Spriter is served at http://localhost:${port}/ (Ctrl+C stops it)`);
  }, (error) => {
    console.error(`serve_web: cannot serve ${dir} on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
