// Writes DIR/report.html: one page with everything inlined (the run's data,
// 3Dmol.js, uPlot, the page's own script), so that it opens offline.
// Usage: node make-report.mjs [DIR]   (default: the current folder)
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

export function page(run) {
  const system = run.system ?? {};
  const heading = `Run report: ${run.folder}`;
  const parts = [system.N && `${system.N} atoms`, system.lattice, system.T_K && `set to ${system.T_K} K`, `${run.runs.length} run(s)`].filter(Boolean);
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

async function main() {
  const folder = process.argv[2] ?? '.';
  if (!fs.existsSync(folder) || !fs.statSync(folder).isDirectory()) throw new Error(`${folder} is not a folder`);
  const html = page(await readRun(folder));
  const target = path.join(folder, 'report.html');
  const partial = `${target}.partial`;
  fs.writeFileSync(partial, html);
  fs.renameSync(partial, target);
  console.log(`wrote ${target} (${(Buffer.byteLength(html) / 1e6).toFixed(1)} MB)`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(`report: ${error.message}`);
    process.exit(1);
  });
}
