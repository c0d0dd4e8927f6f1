#include "browser/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, graph_page_measure, (int* width, int* height), {
  var w = 0, h = 0;
  if (typeof document != 'undefined') {
    // The area as it is without the canvas, which may be larger than it and
    // give it scroll bars. A canvas that fits gives none: it stays, and the
    // page is not laid out again twice for a look.
    var area = Module['graphArea'];
    var canvas = Module['canvas'];
    var areaWidth = function() { return area ? area.clientWidth : window.innerWidth; };
    var areaHeight = function() { return area ? area.clientHeight : window.innerHeight; };
    var box = canvas ? canvas.getBoundingClientRect() : null;
    var hide = box && (box.width > areaWidth() || box.height > areaHeight());
    var display = canvas ? canvas.style.display : "";
    if (hide) canvas.style.display = 'none';
    var ratio = window.devicePixelRatio || 1;
    w = Math.floor(areaWidth() * ratio);
    h = Math.floor(areaHeight() * ratio);
    if (hide) canvas.style.display = display;
  }
  HEAP32[width >> 2] = w;
  HEAP32[height >> 2] = h;
});

EM_JS(void, graph_page_show, (int width, int height, int scale), {
  var canvas = Module['canvas'] || document.getElementById('canvas');
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    document.body.appendChild(canvas);
  }
  Module['canvas'] = canvas;
  Module['graphImage'] = null;
  canvas.width = width;
  canvas.height = height;
  var ratio = window.devicePixelRatio || 1;
  canvas.style.width = (width * scale / ratio) + 'px';
  canvas.style.height = (height * scale / ratio) + 'px';
  canvas.style.imageRendering = 'pixelated';
  canvas.style.background = '#000';
  canvas.style.display = 'block';
  // Opaque: the canvas starts black, as the program's cleared pages show.
  Module['graphContext'] = canvas.getContext('2d', {alpha: false});
});

EM_JS(void, graph_page_hide, (), {
  var canvas = Module['canvas'];
  if (canvas) canvas.style.display = 'none';
});

// `width` x `height` pixels at `rgba` put at (left, top). The ImageData over
// them is made again only when they move, change size or the program's memory
// grows (which replaces its buffer).
EM_JS(void, graph_page_put, (const void* rgba, int width, int height, int left, int top), {
  var image = Module['graphImage'];
  if (!image || image.buffer !== HEAPU8.buffer || image.at !== rgba || image.data.width !== width ||
      image.data.height !== height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    image = Module['graphImage'] = {
      buffer: HEAPU8.buffer, at: rgba, data: new ImageData(bytes, width, height)
    };
  }
  Module['graphContext'].putImageData(image.data, left, top);
});

// For the page's own measures: how many frames were put, the first one when.
EM_JS(void, graph_page_frame, (), {
  if (!Module['graphFrames']) Module['graphFirstFrame'] = performance.now();
  Module['graphFrames'] = (Module['graphFrames'] || 0) + 1;
});

EM_JS(void, graph_page_title, (const char* utf8), {
  document.title = UTF8ToString(utf8);
});

EM_JS(void, graph_page_pointer, (int shown), {
  var canvas = Module['canvas'];
  if (canvas) canvas.style.cursor = shown ? "" : 'none';
});

// What the user does, queued as [kind, x, y, button, modifiers, code, key]
// with the kinds of PageEvent; the mouse in canvas pixels. A wait for a key
// (graph_page_wait) is woken by the next key press. Moves in a row are one.
// Past 4096 events, presses, moves and wheel steps are dropped until the
// program reads some; what lets go is never dropped, so that nothing the
// program saw pressed stays held: the release of a key or a button whose
// press was queued, and the loss of the focus (two in a row are one). So the
// queue stays bounded: past 4096, only one release for each key held.
EM_JS(void, graph_page_listen, (), {
  var old = Module['graphInput'];
  if (old) old.stop();
  var canvas = Module['canvas'];
  // held: the buttons whose press was queued; keys: the codes of the keys whose
  // press was queued since their last release.
  var input = Module['graphInput'] = {events: [], wake: null, held: 0, keys: new Set(), off: []};
  function on(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    input.off.push(function() { target.removeEventListener(type, handler, options); });
  }
  input.stop = function() {
    input.off.forEach(function(off) { off(); });
    input.off = [];
    if (Module['graphInput'] === input) Module['graphInput'] = null;
  };
  function queue(event) {
    if (input.events.length >= 4096) return false;
    input.events.push(event);
    return true;
  }
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }
  function where(e) {
    var box = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - box.left) * canvas.width / (box.width || 1)),
            Math.floor((e.clientY - box.top) * canvas.height / (box.height || 1))];
  }
  var buttons = [1, 4, 2];  // the page's left, middle and right: the program's bits
  function key(kind, e) {
    if (e.isComposing || e.key === 'Process') return;
    var event = [kind, 0, 0, 0, modifiers(e), e.code || "", e.key || ""];
    if (kind === 1) {
      if (queue(event)) input.keys.add(event[5]);
    } else if (input.keys.delete(event[5]) || input.events.length < 4096) {
      input.events.push(event);
    }
    if (!e.metaKey) e.preventDefault();  // the page's keys are the program's
    if (kind === 1 && input.wake) input.wake();
  }
  on(window, 'keydown', function(e) { key(1, e); });
  on(window, 'keyup', function(e) { key(2, e); });
  on(window, 'blur', function() {
    var last = input.events[input.events.length - 1];
    if (!last || last[0] !== 8) input.events.push([8, 0, 0, 0, 0, "", ""]);
    input.keys.clear();
  });
  on(canvas, 'mousemove', function(e) {
    var at = where(e), last = input.events[input.events.length - 1];
    if (last && last[0] === 3) {
      last[1] = at[0];
      last[2] = at[1];
    } else {
      queue([3, at[0], at[1], 0, 0, "", ""]);
    }
  });
  on(canvas, 'mousedown', function(e) {
    var button = buttons[e.button] || 0;
    e.preventDefault();
    if (!button) return;
    var at = where(e);
    if (queue([4, at[0], at[1], button, modifiers(e), "", ""])) input.held |= button;
  });
  // A button pressed over the canvas is released wherever the pointer is.
  on(window, 'mouseup', function(e) {
    var button = buttons[e.button] || 0;
    if (!(input.held & button)) return;
    input.held &= ~button;
    var at = where(e);
    input.events.push([5, at[0], at[1], button, modifiers(e), "", ""]);
  });
  on(canvas, 'wheel', function(e) {
    e.preventDefault();
    if (!e.deltaY) return;
    var at = where(e);
    queue([e.deltaY < 0 ? 6 : 7, at[0], at[1], 0, modifiers(e), "", ""]);
  }, {passive: false});
  on(canvas, 'contextmenu', function(e) { e.preventDefault(); });
});

EM_JS(void, graph_page_stop_listening, (), {
  var input = Module['graphInput'];
  if (input) input.stop();
});

EM_JS(int, graph_page_next_event, (int* fields, char* code, char* key), {
  var input = Module['graphInput'];
  if (!input || !input.events.length) return 0;
  var e = input.events.shift();
  for (var i = 0; i < 5; ++i) HEAP32[(fields >> 2) + i] = e[i];
  stringToUTF8(e[5], code, 32);
  stringToUTF8(e[6], key, 32);
  return 1;
});

EM_ASYNC_JS(void, graph_page_wait, (double ms, int for_key), {
  await new Promise(function(resume) {
    var input = Module['graphInput'];
    var timer = null;
    function done() {
      if (timer !== null) clearTimeout(timer);
      if (input && input.wake === done) input.wake = null;
      resume();
    }
    if (for_key && input) input.wake = done;
    if (ms >= 0) timer = setTimeout(done, ms);
  });
});

// A message to the page itself comes back as soon as what is queued before it
// has run, without the least delay the browser gives timers.
EM_ASYNC_JS(void, graph_page_yield, (), {
  await new Promise(function(resume) {
    var channel = Module['graphChannel'];
    if (!channel) channel = Module['graphChannel'] = new MessageChannel();
    channel.port1.onmessage = function() { resume(); };
    channel.port2.postMessage(null);
  });
});

// Module.graphBeforeWait, called by the page's runtime (page_runtime.js,
// page_sleep.c) before the program is unwound to wait.
EM_JS(void, graph_page_on_wait, (uintptr_t show, void* self), {
  Module['graphBeforeWait'] = show ? function() { wasmTable.get(show)(self); } : null;
});

// Offered at once, as a download named `base`; and when the page keeps a list
// of saved files (the element Module.graphFiles), listed there under `name`
// until the page is closed: each name once, its link the last save's bytes.
EM_JS(void, graph_page_download,
      (const char* name, const char* base, const uint8_t* bytes, size_t size), {
  var url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)]));
  var download = UTF8ToString(base);
  var link = document.createElement('a');
  link.href = url;
  link.download = download;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // A link's file is let go a while after it stops being offered: a download
  // started from it may still be reading it.
  function letGo(old) { setTimeout(function() { URL.revokeObjectURL(old); }, 60000); }
  var list = Module['graphFiles'];
  if (!list) return letGo(url);
  var shown = UTF8ToString(name);
  var saved = Module['graphSaved'] || (Module['graphSaved'] = new Map());
  var entry = saved.get(shown);
  if (entry) {
    letGo(entry.href);
  } else {
    entry = document.createElement('a');
    entry.textContent = shown;
    saved.set(shown, entry);
    list.appendChild(entry);
  }
  entry.href = url;
  entry.download = download;
  entry.title = size + ' bytes';
  list.hidden = false;
});
// clang-format on

namespace graph::browser {

void MeasureArea(int& width, int& height) {
  graph_page_measure(&width, &height);
}

void ShowCanvas(int width, int height, int scale) {
  graph_page_show(width, height, scale);
}

void HideCanvas() {
  graph_page_hide();
}

void PutImage(const uint32_t* rgba, int width, int height, int left, int top) {
  graph_page_put(rgba, width, height, left, top);
}

void FramePut() {
  graph_page_frame();
}

void SetTitle(const char* utf8) {
  graph_page_title(utf8);
}

}  // namespace graph::browser

namespace graph::browser {

void ShowPointer(bool shown) {
  graph_page_pointer(shown ? 1 : 0);
}

void Listen() {
  graph_page_listen();
}

void StopListening() {
  graph_page_stop_listening();
}

bool NextEvent(PageEvent& event) {
  int fields[5] = {};
  event = PageEvent{};
  if (graph_page_next_event(fields, event.code, event.key) == 0) return false;
  event.kind = fields[0];
  event.x = fields[1];
  event.y = fields[2];
  event.button = fields[3];
  event.shift = (fields[4] & 1) != 0;
  event.ctrl = (fields[4] & 2) != 0;
  event.alt = (fields[4] & 4) != 0;
  event.meta = (fields[4] & 8) != 0;
  return true;
}

void WaitInPage(double ms, bool for_key) {
  graph_page_wait(ms, for_key ? 1 : 0);
}

void YieldToPage() {
  graph_page_yield();
}

void OnWait(void (*show)(void* self), void* self) {
  graph_page_on_wait(reinterpret_cast<uintptr_t>(show), self);
}

void OfferDownload(const char* name, const char* base, const uint8_t* bytes, size_t size) {
  graph_page_download(name, base, bytes, size);
}

}  // namespace graph::browser
