// The report page: reads the run record inlined by make-report.mjs and
// draws the session, the trajectory (3Dmol.js) and the charts (uPlot).
// window.argonReport holds the viewer and the charts for the browser tests.
'use strict';

const data = JSON.parse(document.getElementById('report-data').textContent);
const report = {data, charts: {}, viewer: null, frame: 0, frames: 0, boxEdges: [], playing: false};
window.argonReport = report;

const $ = (id) => document.getElementById(id);

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (key === 'class') node.className = value;
    else node.setAttribute(key, value);
  }
  for (const child of children) node.append(child);
  return node;
}

function note(container, text) {
  container.append(element('p', {class: 'note'}, text));
}

// Numbers as the program wrote them, unless they need a unit conversion.
const orDash = (value) => (value === undefined || value === null || value === '' ? '–' : String(value));

// Each panel draws on its own: a fault in one leaves the others and says so.
function panel(id, draw) {
  try {
    draw($(id));
  } catch (error) {
    console.error(`report: ${id}:`, error);
    // Libraries may throw a string or anything else, not only an Error.
    const reason = error instanceof Error ? error.message : String(error);
    note($(id), `This part could not be drawn: ${reason}`);
  }
}

// ---- the system and the session ------------------------------------------

function drawSession(container) {
  const s = data.system;
  const program = data.program ? `${data.program.name} ${orDash(data.program.version)}` : 'not recorded';
  if (!s) {
    note(container, 'MD.thermo has no system line (written by an older argonmd): the system is not known.');
  } else {
    const rows = [
      ['lattice', `${orDash(s.lattice)}, ${orDash(s.cells)} unit cells along each edge`],
      ['atoms N', orDash(s.N)],
      ['number density', `${orDash(s.density_cm3)} cm⁻³`],
      ['Lennard-Jones σ', `${orDash(s.sigma_A)} Å`],
      ['Lennard-Jones ε / k_B', `${orDash(s.epsilon_K)} K`],
      ['particle mass', `${orDash(s.mass_u)} u`],
      ['time step', `${orDash(s.dt_reduced)} reduced = ${orDash(s.dt_fs)} fs`],
      ['set temperature', `${orDash(s.T_K)} K`],
      ['random seed', orDash(s.seed)],
      ['program', program],
    ];
    const table = element('table', {class: 'facts'});
    for (const [name, value] of rows) table.append(element('tr', {}, element('th', {}, name), element('td', {}, value)));
    container.append(table);
  }
  const runs = element('table', {class: 'runs', id: 'runs-table'});
  runs.append(element('tr', {}, ...['run', 'kind', 'ensemble', 'interval (steps)', 'measurements', 'target pressure (Pa)', 'sampled', 'session time (ps)', 'log rows'].map((h) => element('th', {}, h))));
  for (const run of data.runs) {
    const sampled = [run.g_r && 'g(r)', run.S_k && 'S(k)', run.positions && 'positions'].filter(Boolean).join(', ') || '–';
    const span = `${run.start_ps.toFixed(3)} – ${run.end_ps.toFixed(3)}`;
    runs.append(element('tr', {}, ...[run.number, orDash(run.kind), orDash(run.ensemble), run.interval, run.measurements, run.pressure_Pa === '-' ? '–' : orDash(run.pressure_Pa), sampled, span, run.rows].map((v) => element('td', {}, String(v)))));
  }
  container.append(element('h3', {}, 'Runs of the session'));
  // A narrow window scrolls the table, not the page.
  if (data.runs.length > 0) container.append(element('div', {class: 'table-scroll'}, runs));
  else note(container, 'This session made no QUENCH or MD run: there is no measurement, trajectory or sample to show.');
  if (data.tests.length > 0) {
    const files = data.tests.map(({file, mode}) => `${file} (${mode})`).join(', ');
    container.append(element('p', {class: 'hint', id: 'test-tables'}, `Also in this folder, not drawn here: ${files}, the tabulated and exact potential or force of the test modes, from this session or an earlier one.`));
  }
}

// ---- the trajectory --------------------------------------------------------

function decodePositions(base64) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  return new Float32Array(bytes.buffer);
}

// The twelve edges of the cell spanned by a, b, c from the origin.
function boxEdges(lattice) {
  const a = lattice.slice(0, 3);
  const b = lattice.slice(3, 6);
  const c = lattice.slice(6, 9);
  const add = (...vectors) => [0, 1, 2].map((i) => vectors.reduce((sum, v) => sum + v[i], 0));
  const o = [0, 0, 0];
  const corners = [[o, a], [o, b], [o, c], [a, add(a, b)], [a, add(a, c)], [b, add(b, a)], [b, add(b, c)], [c, add(c, a)], [c, add(c, b)], [add(a, b), add(a, b, c)], [add(a, c), add(a, b, c)], [add(b, c), add(a, b, c)]];
  return corners.map(([from, to]) => ({from, to}));
}

// Blue at the bottom of the first frame (y, up on the screen at the start)
// to orange at the top, so that the layers of the crystal can be told apart
// and their mixing seen.
function layerColour(fraction) {
  const low = [40, 90, 200];
  const high = [235, 120, 40];
  const mix = low.map((v, i) => Math.round(v + (high[i] - v) * fraction));
  return `rgb(${mix.join(',')})`;
}

function webglOffered() {
  const canvas = document.createElement('canvas');
  return Boolean(canvas.getContext('webgl2') ?? canvas.getContext('webgl'));
}

const NoWebGL = 'This browser offers no WebGL (switched off, or its graphics driver blocked), so the trajectory cannot be shown; the rest of the page does not need it.';

function drawTrajectory(container) {
  const t = data.trajectory;
  for (const text of data.notes.trajectory) note(container, text);
  if (!t) return;
  if (typeof $3Dmol === 'undefined') throw new Error('3Dmol.js did not load');
  // Asked first: without WebGL the viewer throws a bare string, not a reason.
  if (!webglOffered()) {
    note(container, NoWebGL);
    return;
  }
  const holder = element('div', {id: 'viewer', class: 'viewer'});
  container.append(holder);
  const viewer = $3Dmol.createViewer(holder, {backgroundColor: 'white', antialias: true});
  if (!viewer) {
    holder.remove();
    note(container, NoWebGL);
    return;
  }
  const positions = decodePositions(t.positions);
  if (t.atoms * 3 * t.frames !== positions.length) throw new Error('the positions do not fill the frames');
  const heights = Array.from({length: t.atoms}, (_, i) => positions[i * 3 + 1]);
  const lowest = Math.min(...heights);
  const span = Math.max(...heights) - lowest || 1;
  const model = viewer.addModel();
  model.addAtoms(t.species.map((elem, i) => ({
    elem, serial: i, x: positions[i * 3], y: positions[i * 3 + 1], z: positions[i * 3 + 2],
    color: layerColour((heights[i] - lowest) / span),
  })));
  model.setCoordinates(Array.from(positions), 'array');
  const sigma = Number(data.system?.sigma_A) || 3.4;
  viewer.setStyle({}, {sphere: {radius: 0.3 * sigma}});

  const controls = element('div', {class: 'controls'});
  const play = element('button', {id: 'play', type: 'button'}, '▶ play');
  const slider = element('input', {id: 'frame-slider', type: 'range', min: '0', max: String(t.frames - 1), value: '0', step: '1'});
  const label = element('span', {id: 'frame-label', class: 'frame-label'});
  controls.append(play, slider, label);
  container.append(controls);
  container.append(element('p', {class: 'hint'}, 'Drag to rotate, scroll to zoom, shift-drag to move. The lines are the twelve edges of the periodic box; atoms are coloured by their height in the first frame, blue at the bottom to orange at the top, so that mixing shows.'));
  if (t.frames < t.total) {
    note(container, `MD.extxyz holds ${t.total} frames; the page keeps at most ${t.limit}, so it shows ${t.frames} of them, evenly spaced, the first and the last included.`);
  }

  // A frame's Time counts from the start of its run; the log's axis is the
  // session time, so the label gives both, to find the frame there.
  function sessionTime(index) {
    const time = t.time_ps[index];
    const run = data.runs.find((r) => r.number === t.run[index]);
    return Number.isFinite(time) && run ? run.start_ps + time : null;
  }
  function frameLabel(index) {
    const time = t.time_ps[index];
    const known = Number.isFinite(time);
    const session = sessionTime(index) === null ? '' : ` · session time ${sessionTime(index).toFixed(4)} ps`;
    return `frame ${index + 1} of ${t.frames} · run ${t.run[index]} · step ${t.step[index]} · t = ${known ? time.toFixed(4) : '?'} ps into the run${session}`;
  }

  let shape = null;
  let pending = Promise.resolve();
  function showFrame(index) {
    report.frame = index;
    slider.value = String(index);
    label.textContent = frameLabel(index);
    report.frameTime = sessionTime(index);
    // Paths kept: only the frame's line moves.
    for (const u of logGroup) u.redraw(false, false);
    report.boxEdges = boxEdges(t.lattice[index]);
    pending = pending.then(() => viewer.setFrame(index)).then(() => {
      if (shape) viewer.removeShape(shape);
      shape = viewer.addShape({color: '#444444'});
      for (const edge of report.boxEdges) {
        const [x0, y0, z0] = edge.from;
        const [x1, y1, z1] = edge.to;
        shape.addCylinder({start: {x: x0, y: y0, z: z0}, end: {x: x1, y: y1, z: z1}, radius: 0.06, fromCap: 'round', toCap: 'round'});
      }
      viewer.render();
    });
    return pending;
  }

  // Each press of play starts a new loop; a loop whose frame is still being
  // drawn when pause (or play again) is pressed ends there.
  let timer = null;
  let loop = 0;
  function setPlaying(on) {
    report.playing = on;
    play.textContent = on ? '❚❚ pause' : '▶ play';
    clearTimeout(timer);
    const mine = ++loop;
    if (!on) return;
    const step = () => {
      showFrame((report.frame + 1) % t.frames).then(() => {
        if (loop === mine) timer = setTimeout(step, 100);
      });
    };
    step();
  }
  play.addEventListener('click', () => setPlaying(!report.playing));
  slider.addEventListener('input', () => {
    setPlaying(false);
    showFrame(Number(slider.value));
  });

  report.viewer = viewer;
  report.frames = t.frames;
  report.showFrame = showFrame;
  report.settled = () => pending;
  report.ready = showFrame(0).then(() => {
    viewer.zoomTo();
    // A little from above and aside, so that the box shows its depth.
    viewer.rotate(-20, 'x');
    viewer.rotate(25, 'y');
    viewer.zoom(0.85);
    viewer.render();
  });
}

// ---- charts ---------------------------------------------------------------

const palette = {blue: '#1f4e9a', orange: '#c0561b', frame: '#2e8b3e', band: 'rgba(31, 78, 154, 0.22)', grid: '#e4e7ec'};

function chartWidth(container) {
  return Math.max(320, Math.min(container.clientWidth || 900, 1100));
}

// The decimals that a tick step needs (0.25: 2, 1000: 0, 2e-5: 5).
function decimalsOf(step) {
  const [mantissa, exponent = '0'] = String(Number(step.toPrecision(6))).split('e');
  return Math.max(0, (mantissa.split('.')[1] ?? '').length - Number(exponent));
}

// Tick numbers written as the files write them, a decimal point and no
// grouping, whatever the browser's language: a German one would show
// -1000 bar as "-1.000", which reads as minus one.
function plainTicks(u, splits, axisIndex, space, step) {
  const decimals = decimalsOf(step);
  return splits.map((v) => (v == null ? '' : (Math.abs(v) < step * 1e-9 ? 0 : v).toFixed(decimals)));
}

function axis(label, extra = {}) {
  return {label, stroke: '#333', grid: {stroke: palette.grid, width: 1}, ticks: {stroke: palette.grid}, values: plainTicks, ...extra};
}

// The runs as alternating shaded spans behind the curves, each with its
// number and kind above the plot, where the padding leaves room.
function runMarks(u) {
  const {ctx, bbox} = u;
  const px = devicePixelRatio;
  ctx.save();
  ctx.beginPath();
  ctx.rect(bbox.left, bbox.top - 16 * px, bbox.width, bbox.height + 16 * px);
  ctx.clip();
  data.runs.forEach((run, i) => {
    const left = u.valToPos(run.start_ps, 'x', true);
    const right = u.valToPos(run.end_ps, 'x', true);
    if (i % 2 === 1) {
      ctx.fillStyle = 'rgba(120, 130, 150, 0.10)';
      ctx.fillRect(left, bbox.top, right - left, bbox.height);
    }
    ctx.strokeStyle = 'rgba(80, 90, 110, 0.55)';
    ctx.lineWidth = px;
    ctx.beginPath();
    ctx.moveTo(left, bbox.top - 14 * px);
    ctx.lineTo(left, bbox.top + bbox.height);
    ctx.stroke();
    ctx.fillStyle = '#555';
    ctx.font = `${11 * px}px system-ui, sans-serif`;
    ctx.textBaseline = 'bottom';
    // The longest label that fits before the next run's line (narrow charts, many runs).
    const room = Math.min(right, bbox.left + bbox.width) - left - 8 * px;
    const text = [`run ${run.number} ${run.kind} ${run.ensemble}`.trim(), `run ${run.number}`, `${run.number}`]
      .find((label) => ctx.measureText(label).width <= room);
    if (text) ctx.fillText(text, left + 4 * px, bbox.top - 3 * px);
  });
  ctx.restore();
}

// The viewer's frame as a line across the log's charts, over the curves,
// so that the atoms can be read against the measurements of their time.
function frameMark(u) {
  const time = report.frameTime;
  if (time === null || time === undefined || time < u.scales.x.min || time > u.scales.x.max) return;
  const {ctx, bbox} = u;
  const x = Math.round(u.valToPos(time, 'x', true));
  ctx.save();
  ctx.fillStyle = palette.frame;
  ctx.fillRect(x - devicePixelRatio, bbox.top, 2 * devicePixelRatio, bbox.height);
  ctx.restore();
}

// The whole session, from the start of the first run. uPlot asks this with
// the data's extent when it ranges the axis by itself, and with the chosen
// extent after a zoom, which stays.
function sessionRange(u, min, max) {
  const x = u.data[0];
  if (min !== x[0] || max !== x[x.length - 1]) return [min, max];
  const start = Math.min(min, ...data.runs.map((run) => run.start_ps));
  const end = Math.max(max, ...data.runs.map((run) => run.end_ps));
  return start < end ? [start, end] : [start - 1, end + 1];
}

// A value axis around the values; a constant one (the volume of a
// constant-volume session) gets a narrow span around its value, not
// uPlot's wide one from zero.
function aroundValues(u, min, max) {
  if (min !== max) return uPlot.rangeNum(min, max, 0.1, true);
  const half = Math.abs(min) * 0.01 || 1;
  return [min - half, max + half];
}

// Zooming one chart of the log zooms all of them.
const logGroup = [];
function syncZoom(u, key) {
  if (key !== 'x' || u.syncing) return;
  const {min, max} = u.scales.x;
  for (const other of logGroup) {
    if (other === u) continue;
    other.syncing = true;
    other.setScale('x', {min, max});
    other.syncing = false;
  }
}

// The hover readout of a value: its digits and unit, a dash off the chart.
const readout = (digits, unit) => (u, v) => (v == null ? '–' : `${v.toFixed(digits)}${unit ? ` ${unit}` : ''}`);

// The readout of a table's mean with its error, from the row under the cursor.
const withError = (table, digits) => (u, v, series, index) => (v == null ? '–' : `${v.toFixed(digits)} ± ${table.error[index].toFixed(digits)}`);

// The room of a value axis: its numbers, then its label.
const AXIS_SIZE = 70;
const AXIS_LABEL_SIZE = 30;

// A chart with one axis keeps the room of the second, so that all of them
// share one time axis across the page; in a window too narrow to spare it
// (a phone) the curves get that room instead.
function secondAxisRoom(container, axes) {
  if (axes > 1 || chartWidth(container) < 600) return 0;
  return AXIS_SIZE + AXIS_LABEL_SIZE;
}

function drawLog(container) {
  const log = data.log;
  const c = log.columns;
  // The notes on MD.thermo's rows stand with the charts drawn from them.
  for (const text of data.notes.session) note(container, text);
  if (log.rows === 0) {
    note(container, 'MD.thermo holds no measurement yet.');
    return;
  }
  if (log.shown < log.rows) {
    note(container, `MD.thermo holds ${log.rows} measurements; the page keeps at most ${log.limit}, so it shows ${log.shown} of them, evenly spaced.`);
  }
  const x = c.t_session_ps;
  // Each series: column, label, colour, scale, and the digits and unit of
  // its readout (the conserved energy drifts in the fourth decimal).
  const charts = [
    {id: 'temperature', title: 'Temperature', series: [['T_internal_K', 'T (3N−3 degrees of freedom)', palette.blue, 'y', 2, 'K']], axes: [['y', 'temperature (K)']]},
    {id: 'energy', title: 'Energy per atom', series: [['PE_per_atom_eps', 'potential energy', palette.blue, 'y', 4, 'ε'], ['E_conserved_per_atom_eps', 'conserved energy', palette.orange, 'e', 5, 'ε']],
      axes: [['y', 'potential energy (ε)'], ['e', 'conserved energy (ε)']]},
    {id: 'pressure', title: 'Pressure', series: [['P_tail_bar', 'P with tail correction', palette.blue, 'y', 1, 'bar']], axes: [['y', 'pressure (bar)']]},
    {id: 'volume', title: 'Volume', series: [['V_A3', 'V', palette.blue, 'y', 1, 'Å³']], axes: [['y', 'volume (Å³)']]},
  ];
  // The time under the cursor and the run of that measurement.
  const when = (u, v, series, index) => {
    if (v == null) return '–';
    const run = data.runs.find((r) => r.number === c.run[index]);
    return `${v.toFixed(4)} · run ${c.run[index]}${run?.kind ? ` ${run.kind}` : ''}`;
  };
  for (const chart of charts) {
    const series = chart.series.filter(([column]) => log.present.includes(column));
    if (series.length === 0) continue;
    const holder = element('div', {class: 'chart', id: `chart-${chart.id}`});
    container.append(element('h3', {}, chart.title), holder);
    const usedAxes = chart.axes.filter(([scale]) => series.some((s) => s[3] === scale));
    const opts = {
      width: chartWidth(container),
      height: 240,
      scales: {x: {time: false, range: sessionRange}, y: {range: aroundValues}, e: {range: aroundValues}},
      cursor: {sync: {key: 'log'}},
      series: [{label: 'session time (ps)', value: when},
        ...series.map(([, label, colour, scale, digits, unit]) => ({label, stroke: colour, width: 1.5, scale, points: {show: false}, value: readout(digits, unit)}))],
      axes: [axis('session time (ps)'), ...usedAxes.map(([scale, label], i) => axis(label, {scale, side: i === 0 ? 3 : 1, size: AXIS_SIZE, labelSize: AXIS_LABEL_SIZE, grid: i === 0 ? {stroke: palette.grid} : {show: false},
        // Two value axes are told apart by the colour of their curve.
        ...(usedAxes.length > 1 ? {stroke: series.find((s) => s[3] === scale)[2]} : {})}))],
      padding: [20, 12 + secondAxisRoom(container, usedAxes.length), 0, 0],
      hooks: {drawClear: [runMarks], draw: [frameMark], setScale: [syncZoom]},
    };
    const u = new uPlot(opts, [x, ...series.map(([column]) => c[column])], holder);
    logGroup.push(u);
    report.charts[chart.id] = u;
  }
  container.append(element('p', {class: 'hint'}, `The session time runs on through the runs; each run is marked at its start${report.viewer ? ', and the green line is the frame shown in the viewer' : ''}. Drag across a chart to zoom them all, double-click to zoom out.`));
}

// Error bars of S(k): a vertical line from mean − error to mean + error.
function errorBars(u) {
  const {ctx} = u;
  const [k, mean, error] = [u.data[0], u.data[1], report.data.S_k.error];
  ctx.save();
  ctx.strokeStyle = palette.blue;
  ctx.lineWidth = devicePixelRatio;
  ctx.beginPath();
  for (let i = 0; i < k.length; i++) {
    const px = u.valToPos(k[i], 'x', true);
    const top = u.valToPos(mean[i] + error[i], 'y', true);
    const bottom = u.valToPos(mean[i] - error[i], 'y', true);
    const cap = 3 * devicePixelRatio;
    ctx.moveTo(px, top);
    ctx.lineTo(px, bottom);
    ctx.moveTo(px - cap, top);
    ctx.lineTo(px + cap, top);
    ctx.moveTo(px - cap, bottom);
    ctx.lineTo(px + cap, bottom);
  }
  ctx.stroke();
  ctx.restore();
}

// A y range that holds the means with their errors.
function rangeWithErrors(table) {
  return () => {
    const low = Math.min(...table.mean.map((m, i) => m - table.error[i]));
    const high = Math.max(...table.mean.map((m, i) => m + table.error[i]));
    const pad = (high - low) * 0.05 || 1;
    return [low - pad, high + pad];
  };
}

// g(r) draws its errors as a band, S(k) as bars: each note names its own.
const errorNote = (mark) => `${mark}: ± the error of the mean over the run's samples, widened for the correlation between successive samples (the Error column of the table).`;

// Which run's samples a table comes from, as far as the files tell.
function sourceText({run: number, sure, runs}) {
  const run = data.runs.find((r) => r.number === number);
  // No count of samples: the log's rows undercount them when it is damaged.
  const what = `Made from the samples of run ${number} (${[run.kind, run.ensemble, run.pressure_Pa === '-' ? '' : `${run.pressure_Pa} Pa`].filter(Boolean).join(' ')}), taken at its measurements, ${run.interval} steps apart.`;
  if (sure) return what;
  return `${what} Runs ${runs.join(', ')} took these samples, and the files do not say after which the analysis was chosen: if not after run ${number}, the table is from an earlier one.`;
}

// One analysis table as a chart with the note on its errors, after the
// note on rows it left out or why there is none. `chart` gives the uPlot
// options and data of the table.
function drawTable(name, chart) {
  return (container) => {
    const table = data[name];
    if (data.notes[name]) note(container, data.notes[name]);
    if (!table) return;
    const from = data.sources?.[name];
    if (from) container.append(element('p', {class: 'source', id: `source-${name}`}, sourceText(from)));
    const holder = element('div', {class: 'chart', id: `chart-${name}`});
    container.append(holder);
    const [options, series] = chart(table);
    const u = new uPlot({width: chartWidth(container), height: 300, ...options}, series, holder);
    // The edges of the error band are series of their own, said in the mean's readout.
    u.series.forEach((s, i) => {
      if (s.unlisted) u.root.querySelectorAll('.u-legend .u-series')[i].style.display = 'none';
    });
    report.charts[name] = u;
    container.append(element('p', {class: 'hint'}, errorNote(name === 'g_r' ? 'The band' : 'The bars')));
  };
}

const drawPairDistribution = drawTable('g_r', (table) => [{
  scales: {x: {time: false}},
  series: [{label: 'r (Å)', value: readout(4, '')},
    {label: 'g(r)', stroke: palette.blue, width: 1.5, points: {show: false}, value: withError(table, 3)},
    {label: 'g(r) + error', stroke: 'transparent', points: {show: false}, unlisted: true},
    {label: 'g(r) − error', stroke: 'transparent', points: {show: false}, unlisted: true}],
  bands: [{series: [2, 3], fill: palette.band}],
  axes: [axis('r (Å)'), axis('g(r) (dimensionless)', {size: 60})],
}, [table.x, table.mean, table.mean.map((m, i) => m + table.error[i]), table.mean.map((m, i) => m - table.error[i])]]);

// The points at the ends keep their error bars inside the frame.
const padded = (u, min, max) => [min - (max - min) * 0.02, max + (max - min) * 0.02];

const drawStructureFactor = drawTable('S_k', (table) => [{
  scales: {x: {time: false, range: padded}, y: {range: rangeWithErrors(table)}},
  series: [{label: 'k (Å⁻¹)', value: readout(4, '')},
    {label: 'S(k)', stroke: 'rgba(31, 78, 154, 0.35)', width: 1, points: {show: true, size: 6, fill: palette.blue, stroke: palette.blue}, value: withError(table, 3)}],
  axes: [axis('k (Å⁻¹)'), axis('S(k) (dimensionless)', {size: 60})],
  // The legend shows the points' colour, not the faint line's that joins them.
  legend: {markers: {stroke: () => palette.blue, fill: () => palette.blue}},
  hooks: {draw: [errorBars]},
}, [table.x, table.mean]]);

panel('session', drawSession);
panel('trajectory', drawTrajectory);
panel('log', drawLog);
panel('g_r', drawPairDistribution);
panel('S_k', drawStructureFactor);

// The charts fit the window, and on paper a page width that A4 and Letter
// both hold: the browser lays out the print after 'beforeprint'.
const PRINT_WIDTH = 660;
function fitCharts(most) {
  for (const u of Object.values(report.charts)) {
    u.setSize({width: Math.min(most, chartWidth(u.root.parentElement.parentElement)), height: u.height});
  }
}
window.addEventListener('resize', () => fitCharts(Infinity));
window.addEventListener('beforeprint', () => fitCharts(PRINT_WIDTH));
window.addEventListener('afterprint', () => fitCharts(Infinity));
