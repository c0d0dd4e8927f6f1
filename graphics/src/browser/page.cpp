#include "browser/page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, graph_page_measure, (int* width, int* height), {
  var w = 0, h = 0;
  if (typeof document != 'undefined') {
    var area = Module['graphArea'];
    var ratio = window.devicePixelRatio || 1;
    w = Math.floor((area ? area.clientWidth : window.innerWidth) * ratio);
    h = Math.floor((area ? area.clientHeight : window.innerHeight) * ratio);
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
});

EM_JS(void, graph_page_hide, (), {
  var canvas = Module['canvas'];
  if (canvas) canvas.style.display = 'none';
});

// One ImageData over the program's whole image, made again only when the
// image moves or the program's memory grows (which replaces its buffer).
EM_JS(void, graph_page_put, (const void* rgba, int width, int height, int left, int top,
                             int box_width, int box_height), {
  var image = Module['graphImage'];
  if (!image || image.buffer !== HEAPU8.buffer || image.at !== rgba || image.data.width !== width ||
      image.data.height !== height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    image = Module['graphImage'] = {
      buffer: HEAPU8.buffer, at: rgba, data: new ImageData(bytes, width, height),
      context: Module['canvas'].getContext('2d', {alpha: false})
    };
  }
  image.context.putImageData(image.data, 0, 0, left, top, box_width, box_height);
  // For the page's own measures: how many frames were put, the first one when.
  if (!Module['graphFrames']) Module['graphFirstFrame'] = performance.now();
  Module['graphFrames'] = (Module['graphFrames'] || 0) + 1;
});

EM_JS(void, graph_page_title, (const char* utf8), {
  document.title = UTF8ToString(utf8);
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

void PutImage(const uint32_t* rgba, int width, int height, const Rect& box) {
  graph_page_put(rgba, width, height, box.left, box.top, box.right - box.left + 1,
                 box.bottom - box.top + 1);
}

void SetTitle(const char* utf8) {
  graph_page_title(utf8);
}

}  // namespace graph::browser
