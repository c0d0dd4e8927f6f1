// What a program needs of its page beyond the library: the console, the
// environment and the end of the program. Linked into every page
// (--js-library); page_sleep.c is the last part.
//
// The console: the program's standard input is what is typed in the page, a
// line at a time, as in a terminal. Printable keys add to the line, Backspace
// takes back the last character, Enter ends the line, and Ctrl+D on an empty
// line ends the input. A read of standard input with no line ready waits for
// one without holding up the page: the program is unwound (Asyncify) and
// taken up again once the line is there.
//
// The end: when main returns, or the program calls exit, Module.onExit(status)
// is called, also after the program has waited on the way (Asyncify drops
// main's return value then: it is picked up here).

mergeInto(LibraryManager.library, {
  // When main returns after it has waited, it returns into nowhere: its
  // status is taken at the end of the last rewind, before the runtime looks
  // at whether to exit, and passed to exit as a plain return would be.
  $GraphEnd__postset:
      "addOnPostRun(function() {" +
      "  if (!Asyncify.currData) return;" +
      "  Asyncify.asyncPromiseHandlers = {" +
      "    resolve: function(status) { exit(status); }," +
      "    reject: function(e) { throw e; }" +
      "  };" +
      "});",
  $GraphEnd: {},

  // The program's environment: what the page's address has after '#',
  // NAME=VALUE items joined by '&' (page.html?arguments#GRAPH_SCALE=1), on
  // top of the one every page has. Taken as the page loads, before main.
  $GraphEnvironment__deps: ['$ENV'],
  $GraphEnvironment__postset: "GraphEnvironment.take();",
  $GraphEnvironment: {
    take: function() {
      if (typeof location == 'undefined' || location.hash.length < 2) return;
      location.hash.slice(1).split('&').forEach(function(item) {
        var equals = item.indexOf('=');
        if (equals <= 0) return;
        try {
          ENV[decodeURIComponent(item.slice(0, equals))] =
              decodeURIComponent(item.slice(equals + 1));
        } catch (e) {  // a malformed escape: the item is not taken
        }
      });
    },
  },

  // What every page links in (DEFAULT_LIBRARY_FUNCS_TO_INCLUDE).
  graph_page_runtime__deps: ['$GraphEnd', '$GraphConsole', '$GraphEnvironment'],
  graph_page_runtime: function() {},

  $GraphConsole__postset: "GraphConsole.start();",
  $GraphConsole: {
    typed: [],      // the line being typed, as character codes
    ready: [],      // bytes of finished lines, not yet read
    ended: false,   // Ctrl+D: after what is ready, the input ends
    waiting: null,  // the read waiting for a line

    start: function() {
      if (!Module['stdin']) {
        Module['stdin'] = function() {
          if (GraphConsole.ready.length) return GraphConsole.ready.shift();
          return null;  // nothing more now: the read returns what it has
        };
      }
      if (typeof window == 'undefined') return;
      window.addEventListener('keydown', function(event) {
        GraphConsole.key(event);
      });
    },

    key: function(event) {
      if (GraphConsole.ended) return;
      if (event.key === 'Enter') {
        GraphConsole.finish(GraphConsole.typed.concat([10]));
      } else if (event.key === 'Backspace') {
        GraphConsole.typed.pop();
      } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
        if (!GraphConsole.typed.length) GraphConsole.ended = true;
        GraphConsole.finish([]);
      } else if (event.key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
        var bytes = [];
        stringToUTF8Array(event.key, bytes, 0, 8);
        GraphConsole.typed = GraphConsole.typed.concat(bytes.slice(0, bytes.indexOf(0)));
      } else {
        return;
      }
      GraphConsole.show();
    },

    finish: function(line) {
      GraphConsole.typed = [];
      GraphConsole.ready = GraphConsole.ready.concat(line);
      GraphConsole.wake();
    },

    wake: function() {
      if (!GraphConsole.waiting) return;
      var wakeUp = GraphConsole.waiting;
      GraphConsole.waiting = null;
      wakeUp();
    },

    // Whether a read would find something: a line, or the end of input.
    answered: function() {
      return GraphConsole.ready.length > 0 || GraphConsole.ended;
    },

    show: function() {
      if (!Module['setStatus']) return;
      if (GraphConsole.waiting) {
        var typed = UTF8ArrayToString(GraphConsole.typed.concat([0]), 0);
        Module['setStatus']('Input: ' + typed + '\u2581   (type a line and press Enter)');
      } else {
        Module['setStatus']('Running');
      }
    },
  },

  // Standard input's reads wait for a line; everything else reads as usual.
  fd_read__deps: ['$FS', '$SYSCALLS', '$GraphConsole'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd === 0) {
      // About to wait: what the program drew is put first (the browser back
      // end's Module.graphBeforeWait), not an animation frame later.
      if (Asyncify.state === Asyncify.State.Normal && !GraphConsole.answered() &&
          Module['graphBeforeWait']) {
        Module['graphBeforeWait']();
      }
      Asyncify.handleSleep(function(wakeUp) {
        if (GraphConsole.answered()) return wakeUp();
        GraphConsole.waiting = wakeUp;
        GraphConsole.show();
      });
      if (Asyncify.state === Asyncify.State.Unwinding) return 0;  // read once taken up again
    }
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      var count = SYSCALLS.doReadv(stream, iov, iovcnt);
      HEAP32[pnum >> 2] = count;
      if (fd === 0) GraphConsole.show();
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
