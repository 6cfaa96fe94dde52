/*
 * Builds the trace viewer as one string from three fixed pieces of HTML with the title and the
 * trace's JSON set between them. The two inserts need different escaping: the title is HTML text,
 * while the JSON sits in a script element, where HTML entities are not decoded. In the browser the
 * last piece parses that JSON, makes one row per lane and draws the chart as SVG. Zooming, panning
 * and resizing all go through the same redraw, which replaces the whole chart from the current
 * time range.
 */
#include "tools/trace/TracePage.h"

#include <string_view>

namespace velquiz_trace {
namespace {

// Stops inside the open title element, so the escaped title must come next. The error hooks stand
// in the first script so that they are in place before the trace is parsed and drawn; a failure
// there is then counted in data-errors on the root element, an attribute that is absent while
// nothing has gone wrong. In these raw strings backslashes are literal, and the text ends at the
// first closing parenthesis followed by the delimiter word and a quote.
constexpr std::string_view kHead = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<script>
  // Errors are counted on the page itself, so that a headless browser can report them.
  window.traceErrors = [];
  const noteError = (text) => {
    window.traceErrors.push(String(text));
    document.documentElement.dataset.errors = String(window.traceErrors.length);
  };
  addEventListener('error', (e) => noteError(e.message));
  addEventListener('unhandledrejection', (e) => noteError(e.reason));
  const consoleError = console.error.bind(console);
  console.error = (...args) => { noteError(args.join(' ')); consoleError(...args); };
</script>
<title>)html";

// Closes the title and ends inside an open script element of type application/json, which the
// browser keeps as text and does not run; the JSON must follow directly. The ids title, legend,
// chart, tip, trace and those of the zoom buttons are looked up by the script below, so rename
// them in both places. The tip ignores the pointer, so that it can't cover a mark and set off that
// mark's mouseleave. The legend's swatches take their colour from --c, which the script sets on
// each entry.
constexpr std::string_view kStyle = R"html(</title>
<style>
  body { font: 13px/1.4 sans-serif; margin: 0; background: #fafafa; color: #222; }
  header { padding: 8px 12px; background: #1d2a6b; color: #fff; display: flex; gap: 12px; align-items: center; }
  header h1 { font-size: 15px; margin: 0; flex: 1; }
  header button { font: inherit; padding: 2px 10px; }
  #chart { width: 100%; overflow: hidden; cursor: grab; user-select: none; }
  #chart.dragging { cursor: grabbing; }
  .lane-label { font-size: 12px; fill: #222; }
  .axis text { font-size: 11px; fill: #555; }
  .axis line { stroke: #ddd; }
  .gate { font-size: 10px; fill: #b71c1c; }
  #tip { position: fixed; pointer-events: none; background: #fff; border: 1px solid #888;
         padding: 6px 8px; font: 12px monospace; white-space: pre; display: none; max-width: 60ch;
         overflow: hidden; box-shadow: 0 2px 6px rgba(0,0,0,.2); }
  #legend { padding: 6px 12px; display: flex; flex-wrap: wrap; gap: 14px; }
  #legend span::before { content: ""; display: inline-block; width: 12px; height: 12px; margin-right: 4px;
                         vertical-align: -2px; background: var(--c); }
</style>
</head>
<body>
<header><h1 id="title"></h1>
  <button id="zoom-in" title="Zoom in (+)">+</button>
  <button id="zoom-out" title="Zoom out (-)">&minus;</button>
  <button id="zoom-reset" title="Whole run (0)">whole run</button>
</header>
<div id="legend"></div>
<div id="chart"></div>
<div id="tip"></div>
<script type="application/json" id="trace">)html";

// Closes the JSON element, then draws. Its laneOf must follow the same rule as LaneOf in C++: a
// record whose lane is not in the list gets no mark. The first view adds 2% of the span on both
// sides, so times 10 to 60 show as 9 to 61; the span is at least 1, which keeps a trace with one
// time or none from dividing by zero. A status bar runs from a record with a text statusAfter to
// the next such record in its lane, the last one to the trace's end. Zooming keeps the time under
// the pointer in place.
constexpr std::string_view kScript = R"html(</script>
<script>
'use strict';
const trace = JSON.parse(document.getElementById('trace').textContent);
document.getElementById('title').textContent = document.title;
const statusColors = { none: '#cfd8dc', loading: '#ffca28', loaded: '#66bb6a', showing: '#42a5f5',
                       failed: '#ef5350' };
const legend = document.getElementById('legend');
for (const [name, color] of Object.entries(statusColors)) {
  const item = document.createElement('span');
  item.style.setProperty('--c', color);
  item.textContent = name;
  legend.appendChild(item);
}
const laneOf = (r) => (typeof r.kind === 'string' && r.kind !== '')
    ? r.kind + (typeof r.unit === 'string' && r.unit !== '' ? ':' + r.unit : '') : 'sdk';
const times = trace.records.map((r) => r.time);
const start = times.length ? Math.min(...times) : 0;
const end = times.length ? Math.max(...times) : 1;
const span = Math.max(end - start, 1);
let view = { from: start - span * 0.02, to: end + span * 0.02 };
const whole = { ...view };
const laneHeight = 44, labelWidth = 170, topMargin = 24;
const svgNs = 'http://www.w3.org/2000/svg';
const chart = document.getElementById('chart');
const tip = document.getElementById('tip');

function element(name, attributes, parent) {
  const e = document.createElementNS(svgNs, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

function markShape(r) {
  if (r.refused) return 'refused';
  if (r.op === 'reward') return 'reward';
  if (r.op === 'show' || r.op === 'display' || r.op === 'displayed') return 'show';
  if (r.op === 'closed' || r.op === 'hidden') return 'close';
  return r.type === 'request' ? 'request' : 'event';
}

function draw() {
  const width = Math.max(chart.clientWidth, 400);
  const height = topMargin + trace.lanes.length * laneHeight + 10;
  const x = (t) => labelWidth + (t - view.from) / (view.to - view.from) * (width - labelWidth - 10);
  const svg = element('svg', { width, height, viewBox: `0 0 ${width} ${height}` });
  const clip = element('clipPath', { id: 'plot' }, element('defs', {}, svg));
  element('rect', { x: labelWidth, y: 0, width: width - labelWidth, height }, clip);

  const axis = element('g', { class: 'axis' }, svg);
  const step = Math.pow(10, Math.floor(Math.log10((view.to - view.from) / 8)));
  const ticks = [step, step * 2, step * 5].find((s) => (view.to - view.from) / s <= 10) || step * 10;
  for (let t = Math.ceil(view.from / ticks) * ticks; t <= view.to; t += ticks) {
    element('line', { x1: x(t), x2: x(t), y1: topMargin - 6, y2: height }, axis);
    element('text', { x: x(t) + 2, y: topMargin - 10 }, axis).textContent = `${+t.toFixed(3)} s`;
  }

  let marks = 0;
  trace.lanes.forEach((lane, index) => {
    const y = topMargin + index * laneHeight;
    const g = element('g', { class: 'lane', 'data-lane': lane }, svg);
    element('text', { class: 'lane-label', x: 8, y: y + laneHeight / 2 + 4 }, g).textContent = lane;
    const plot = element('g', { 'clip-path': 'url(#plot)' }, g);
    const records = trace.records.filter((r) => laneOf(r) === lane);
    const changes = records.filter((r) => typeof r.statusAfter === 'string');
    changes.forEach((r, i) => {
      const until = i + 1 < changes.length ? changes[i + 1].time : end;
      element('rect', { x: x(r.time), y: y + 14, width: Math.max(x(until) - x(r.time), 1), height: 16,
                        fill: statusColors[r.statusAfter] || '#b0bec5' }, plot);
    });
    for (const r of records) {
      const cx = x(r.time), cy = y + 22, shape = markShape(r);
      let mark;
      if (shape === 'refused') {
        mark = element('path', { d: `M${cx - 5},${cy - 5}L${cx + 5},${cy + 5}M${cx - 5},${cy + 5}L${cx + 5},${cy - 5}`,
                                 stroke: '#b71c1c', 'stroke-width': 2.5 }, plot);
        element('text', { class: 'gate', x: cx + 6, y: y + 11 }, plot).textContent = r.refused.gate || '';
      } else if (shape === 'reward') {
        mark = element('path', { d: `M${cx},${cy - 7}L${cx + 2},${cy - 2}L${cx + 7},${cy - 2}L${cx + 3},${cy + 1}` +
                                    `L${cx + 4},${cy + 6}L${cx},${cy + 3}L${cx - 4},${cy + 6}L${cx - 3},${cy + 1}` +
                                    `L${cx - 7},${cy - 2}L${cx - 2},${cy - 2}Z`, fill: '#ffb300', stroke: '#6d4c00' }, plot);
      } else if (shape === 'show') {
        mark = element('path', { d: `M${cx - 5},${cy - 6}L${cx + 6},${cy}L${cx - 5},${cy + 6}Z`,
                                 fill: '#0d47a1' }, plot);
      } else if (shape === 'close') {
        mark = element('rect', { x: cx - 4, y: cy - 4, width: 8, height: 8, fill: '#263238' }, plot);
      } else {
        mark = element('circle', { cx, cy, r: 4, fill: shape === 'request' ? '#fff' : '#546e7a',
                                   stroke: '#37474f', 'stroke-width': 1.5 }, plot);
      }
      mark.classList.add('mark');
      mark.addEventListener('mousemove', (e) => {
        tip.textContent = JSON.stringify(r, null, 2);
        tip.style.display = 'block';
        tip.style.left = Math.min(e.clientX + 14, innerWidth - tip.offsetWidth - 4) + 'px';
        tip.style.top = Math.min(e.clientY + 14, innerHeight - tip.offsetHeight - 4) + 'px';
      });
      mark.addEventListener('mouseleave', () => { tip.style.display = 'none'; });
      ++marks;
    }
  });
  chart.replaceChildren(svg);
  document.body.dataset.lanes = String(trace.lanes.length);
  document.body.dataset.marks = String(marks);
  return x;
}

function zoom(factor, at) {
  const centre = at === undefined ? (view.from + view.to) / 2 : at;
  const width = Math.max((view.to - view.from) * factor, 1e-3);
  const share = (centre - view.from) / (view.to - view.from);
  view = { from: centre - width * share, to: centre - width * share + width };
  draw();
}
const timeAt = (clientX) => {
  const plotWidth = Math.max(chart.clientWidth, 400) - labelWidth - 10;
  return view.from + (clientX - chart.getBoundingClientRect().left - labelWidth) / plotWidth * (view.to - view.from);
};
chart.addEventListener('wheel', (e) => { e.preventDefault(); zoom(e.deltaY < 0 ? 0.8 : 1.25, timeAt(e.clientX)); },
                       { passive: false });
let drag = null;
chart.addEventListener('mousedown', (e) => { drag = { x: e.clientX, view: { ...view } }; chart.classList.add('dragging'); });
addEventListener('mouseup', () => { drag = null; chart.classList.remove('dragging'); });
addEventListener('mousemove', (e) => {
  if (!drag) return;
  const shift = timeAt(drag.x) - timeAt(e.clientX);
  view = { from: drag.view.from + shift, to: drag.view.to + shift };
  draw();
});
addEventListener('keydown', (e) => {
  if (e.key === '+' || e.key === '=') zoom(0.8);
  else if (e.key === '-') zoom(1.25);
  else if (e.key === '0') { view = { ...whole }; draw(); }
});
document.getElementById('zoom-in').onclick = () => zoom(0.8);
document.getElementById('zoom-out').onclick = () => zoom(1.25);
document.getElementById('zoom-reset').onclick = () => { view = { ...whole }; draw(); };
addEventListener('resize', draw);
draw();
</script>
</body>
</html>
)html";

// Escapes text for use as element content. It goes through the input once, so the ampersands it
// adds are not escaped again: "A & B" becomes "A &amp; B". The browser decodes this back, and the
// script copies document.title into the heading as plain text, which needs no second escape.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Dumps the value on one line and then replaces three characters with JSON escapes. They can occur
// only inside JSON strings, never in the syntax around them, so the result is still valid JSON and
// JSON.parse gives back the same text. Without this, a unit name holding a closing script tag
// would end the data element early and spill the rest into the page.
std::string ScriptSafeJson(const nlohmann::json& value) {
  // Replace strict: invalid UTF-8 from a damaged trace becomes U+FFFD instead of an exception.
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  // Only a starting size: each replaced character grows from one byte to six.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The doubled backslash puts a single one in the output, so the browser's JSON parser, not
      // the C++ compiler, reads the escape.
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  return out;
}

// Joins the pieces in the one order that works, since each fixed piece closes the element the one
// before it left open. An empty trace still gives a valid page, with a time axis and no lanes.
std::string TracePage(const Trace& trace, const std::string& title) {
  // Each inner pair starts with a string, so the JSON library builds an object. The script reads
  // the keys "lanes" and "records" by name, and draws the rows in the order of "lanes".
  const nlohmann::json data = {{"lanes", trace.lanes}, {"records", trace.records}};
  std::string page;
  page += kHead;
  // The title comes from the caller and may hold any character, such as an ampersand in a file
  // name.
  page += HtmlText(title);
  page += kStyle;
  page += ScriptSafeJson(data);
  // Has to come last: the script looks up the page's elements and the JSON as soon as it runs, so
  // they must already have been parsed.
  page += kScript;
  return page;
}

}  // namespace velquiz_trace
