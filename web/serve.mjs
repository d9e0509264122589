#!/usr/bin/env node
// Serves a folder of static files on this machine only (127.0.0.1), for playing the browser
// game and for its test:
//   node web/serve.mjs [FOLDER] [PORT]     (default build/web/site, port 8080)
// A file with a Brotli (.br) or gzip (.gz) form beside it is sent in that form to a browser that
// takes it, with its own type, so the .wasm still compiles while it arrives. Every answer
// carries a strict content-security policy, the one the game is tested under: its scripts,
// worklet, worker and WebAssembly from the site alone, no inline code.
import {createReadStream} from 'node:fs';
import {stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
export const contentSecurityPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
                                     "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// The compressed forms a browser may take, best first.
const encodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

async function isFile(file) {
  try {
    return (await stat(file)).isFile();
  } catch {
    return false;
  }
}

// The form of `file` to send for a request that accepts `accepted` (its Accept-Encoding):
// {file, encoding}, encoding null for the file itself.
async function formFor(file, accepted = '') {
  const taken = accepted.split(',').map((part) => part.trim().split(';')[0]);
  for (const {name, suffix} of encodings) {
    if (taken.includes(name) && (await isFile(file + suffix))) return {file: file + suffix, encoding: name};
  }
  return {file, encoding: null};
}

// The file a request path names inside `root`, or null when it names none there.
async function fileFor(root, urlPath) {
  let name;
  try {
    name = decodeURIComponent(new URL(urlPath, 'http://localhost').pathname);
  } catch {
    return null;
  }
  const file = path.join(root, path.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    const info = await stat(file);
    if (info.isDirectory()) return fileFor(root, path.posix.join(name, 'index.html'));
    return info.isFile() ? file : null;
  } catch {
    return null;
  }
}

// Starts serving `folder` on `port` (0 for any free one); resolves to the server once it listens.
export function serveFolder(folder, port = 0) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const reading = request.method === 'GET' || request.method === 'HEAD';
    const file = reading ? await fileFor(root, request.url) : null;
    if (!file) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('Not found\n');
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    const form = await formFor(file, request.headers['accept-encoding']);
    const headers = {
      'Content-Type': type,
      'Content-Length': (await stat(form.file)).size,
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
      'Content-Security-Policy': contentSecurityPolicy,
    };
    if (form.encoding) headers['Content-Encoding'] = form.encoding;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else createReadStream(form.file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] || path.join(here, '..', 'build', 'web', 'site');
  const server = await serveFolder(folder, Number(process.argv[3] || 8080));
  console.log(`Stakblok: http://127.0.0.1:${server.address().port}/`);
}
