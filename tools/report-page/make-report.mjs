// Writes DIR/report.html: one page with everything inlined (the run's data,
// 3Dmol.js, uPlot, the page's own script), so that it opens offline.
// Usage: node make-report.mjs [DIR]   (default: the current folder)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {readRun} from './read-run.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = path.join(here, 'node_modules');

const read = (...parts) => fs.readFileSync(path.join(...parts), 'utf8');
const versionOf = (name) => JSON.parse(read(modules, name, 'package.json')).version;

// Inlined text must not close its element early.
const forScript = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
const forStyle = (text) => text.replace(/<\/(style)/gi, '<\\/$1');
const forJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);

const runCount = (n) => (n === 0 ? 'no run' : n === 1 ? '1 run' : `${n} runs`);

export function page(run) {
  const system = run.system ?? {};
  const heading = `Run report: ${run.folder}`;
  const parts = [system.N && `${system.N} atoms`, system.lattice, system.T_K && `set to ${system.T_K} K`, runCount(run.runs.length)].filter(Boolean);
  const pieces = {
    TITLE: escapeHtml(`argonmd report: ${run.folder}`),
    HEADING: escapeHtml(heading),
    SUBTITLE: escapeHtml(`${parts.join(' · ')} · written ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC`),
    UPLOT_CSS: forStyle(read(modules, 'uplot', 'dist', 'uPlot.min.css')),
    PAGE_CSS: forStyle(read(here, 'page.css')),
    '3DMOL': forScript(read(modules, '3dmol', 'build', '3Dmol-min.js')),
    UPLOT: forScript(read(modules, 'uplot', 'dist', 'uPlot.iife.min.js')),
    '3DMOL_VERSION': versionOf('3dmol'),
    UPLOT_VERSION: versionOf('uplot'),
    DATA: forJson(run),
    PAGE_JS: forScript(read(here, 'page.js')),
  };
  return read(here, 'page.html').replace(/\/\*([A-Z0-9_]+)\*\//g, (whole, key) => pieces[key] ?? whole);
}

// Writes `text` to `target` whole or not at all: into a temporary of its
// own, created exclusively (so never through a link someone left there, and
// no clash with another report of the folder), then renamed over `target`,
// which replaces a link named `target` instead of writing where it points.
export function writeWhole(target, text) {
  const partial = `${target}.${process.pid}-${crypto.randomBytes(4).toString('hex')}.partial`;
  const fd = fs.openSync(partial, 'wx', 0o666);
  try {
    try {
      fs.writeFileSync(fd, text);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(partial, target);
  } catch (error) {
    // Only what this call created: the name is its own.
    fs.rmSync(partial, {force: true});
    // A failed write names no file (ENOSPC: no space left on device, write).
    throw new Error(`cannot write ${target}: ${error.message}`);
  }
}

async function main() {
  const folder = process.argv[2] ?? '.';
  if (!fs.existsSync(folder) || !fs.statSync(folder).isDirectory()) throw new Error(`${folder} is not a folder`);
  const html = page(await readRun(folder));
  const target = path.join(folder, 'report.html');
  writeWhole(target, html);
  console.log(`wrote ${target} (${(Buffer.byteLength(html) / 1e6).toFixed(1)} MB)`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(`report: ${error.message}`);
    process.exit(1);
  });
}
