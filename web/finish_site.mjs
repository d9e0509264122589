#!/usr/bin/env node
// Finishes the browser game's folder once its files are in it: writes the service worker with
// this build's cache name (from the content of every file) and file list, then beside each file
// that compresses well its gzip (.gz) and Brotli (.br) forms, which web/serve.mjs (or any web
// server set up for it) sends instead of the file.
//   node web/finish_site.mjs SITE TEMPLATE
import {createHash} from 'node:crypto';
import {readdirSync, readFileSync, unlinkSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const [site, template] = process.argv.slice(2);
const worker = 'service-worker.js';
const compressed = ['.gz', '.br'];
const compressible = ['.html', '.css', '.js', '.mjs', '.wasm', '.webmanifest', '.json'];

for (const name of readdirSync(site)) {
  if (compressed.includes(path.extname(name))) unlinkSync(path.join(site, name));
}
const files = readdirSync(site).filter((name) => name !== worker).sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update('\0').update(readFileSync(path.join(site, name)));
const build = hash.digest('hex').slice(0, 16);
const siteFiles = ['./', ...files];
writeFileSync(path.join(site, worker),
              readFileSync(template, 'utf8').replace('@BUILD@', build).replace('@FILES@', JSON.stringify(siteFiles)));

for (const name of [...files, worker]) {
  if (!compressible.includes(path.extname(name))) continue;
  const content = readFileSync(path.join(site, name));
  writeFileSync(path.join(site, name + '.gz'), gzipSync(content, {level: 9}));
  writeFileSync(path.join(site, name + '.br'), brotliCompressSync(content, {
    params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: content.length},
  }));
}
console.log(`Stakblok site ${build}: ${files.length + 1} files`);
