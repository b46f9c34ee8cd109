  // The page's style writes made through the style sheet objects: rules
  // inserted or deleted (in a sheet, in a group rule such as @media or
  // nested in a style rule), a sheet's text replaced, adopted sheets set or
  // changed in place, a sheet switched off or on (by the sheet or by its
  // style or link element), a sheet's media, a rule's declarations or
  // selector rewritten, a keyframes rule renamed, a custom property
  // registered. Such a write changes how the page looks without a trace in
  // the document, so the shared methods and setters are wrapped once per
  // page, at document start, before the page's own scripts run: a write
  // adds one to a count and then does exactly what it did (same `this`,
  // arguments, answer and exceptions). Watchers compare the count with the
  // one they saw last. The adopted lists are arrays the page may change in
  // place (push, splice, an index), which no setter sees; so count()
  // compares them, the document's and each shadow root's, with those it
  // saw last: a few sheets at most.
  //
  // The count is shared by the page's scripts through a fixed, frozen
  // window global that offers the count alone: the page can read it, but
  // can neither swap it nor hide a write from it.
  function styleWrites() {
    var shared = null;
    try { shared = window.__tavlinStyleWrites; } catch (e) {}
    if (shared && typeof shared.count === 'function') return shared;
    var writes = 0;
    function wrote() { writes += 1; }
    var METHODS = [
      ['CSSStyleSheet', ['insertRule', 'deleteRule', 'addRule', 'removeRule', 'replace', 'replaceSync']],
      ['CSSGroupingRule', ['insertRule', 'deleteRule']],
      ['CSSStyleRule', ['insertRule', 'deleteRule']],
      ['CSSKeyframesRule', ['appendRule', 'deleteRule']],
      ['MediaList', ['appendMedium', 'deleteMedium']]
    ];
    var SETTERS = [
      ['StyleSheet', ['disabled']],
      ['HTMLStyleElement', ['disabled']],
      ['HTMLLinkElement', ['disabled']],
      ['Document', ['adoptedStyleSheets']],
      ['ShadowRoot', ['adoptedStyleSheets']],
      ['CSSStyleRule', ['selectorText']],
      ['CSSKeyframesRule', ['name']],
      ['MediaList', ['mediaText']]
    ];
    function prototypeOf(name) {
      try {
        var type = window[name];
        return type && type.prototype ? type.prototype : null;
      } catch (e) {
        return null;
      }
    }
    for (var i = 0; i < METHODS.length; i++) {
      var owner = prototypeOf(METHODS[i][0]);
      for (var j = 0; owner && j < METHODS[i][1].length; j++) {
        try { wrapMethod(owner, METHODS[i][1][j], wrote); } catch (e) {}
      }
    }
    for (var k = 0; k < SETTERS.length; k++) {
      var holder = prototypeOf(SETTERS[k][0]);
      for (var m = 0; holder && m < SETTERS[k][1].length; m++) {
        try { wrapSetter(holder, SETTERS[k][1][m], wrote); } catch (e) {}
      }
    }
    // A registered property's initial value applies wherever the property
    // is not declared; CSS is a namespace object, not a prototype.
    try { wrapMethod(window.CSS, 'registerProperty', wrote); } catch (e) {}
    var blocks = ruleBlocks(wrote);
    var roots = shadowRoots();
    var adoptedSeen = new WeakMap();
    var adoptedSeenGet = engineLookup(WeakMap.prototype, 'get');
    var adoptedSeenSet = engineMethod(WeakMap.prototype, 'set');
    var documentAdopted = engineGetter(window.Document.prototype, 'adoptedStyleSheets');
    var rootAdopted = window.ShadowRoot ? engineGetter(window.ShadowRoot.prototype, 'adoptedStyleSheets') : null;
    var NONE = ownList();
    // A copy of the adopted list now, counted as a write, when it differs
    // from the one seen; else null.
    function movedFrom(seen, now) {
      var length = now ? now.length : 0;
      var moved = length !== seen.length;
      for (var i = 0; !moved && i < length; i++) moved = now[i] !== seen[i];
      if (!moved) return null;
      var copy = ownList();
      for (var c = 0; c < length; c++) copy[c] = now[c];
      wrote();
      return copy;
    }
    // The document's list, read at every tick, is kept in a variable.
    var documentSeen = NONE;
    function checkDocument() {
      try {
        var copy = documentAdopted ? movedFrom(documentSeen, documentAdopted(document)) : null;
        if (copy) documentSeen = copy;
      } catch (e) {}
    }
    function checkRoot(root) {
      try {
        if (!rootAdopted) return;
        var copy = movedFrom(adoptedSeenGet(adoptedSeen, root) || NONE, rootAdopted(root));
        if (copy) adoptedSeenSet(adoptedSeen, root, copy);
      } catch (e) {}
    }
    checkDocument();
    shared = Object.freeze({
      count: function () {
        checkDocument();
        roots.each(checkRoot);
        // A compare that fails still leaves the writes counted so far heard.
        try { blocks.compare(); } catch (e) {}
        return writes;
      }
    });
    // Fixed in place: the page cannot swap the count the watchers read.
    try { Object.defineProperty(window, '__tavlinStyleWrites', { value: shared }); } catch (e) {}
    return shared;
  }

  // A rule's declarations written by a named property (`color`,
  // `backgroundColor`, `background-color`: some 1,500 setters), by
  // setProperty, removeProperty or cssText. (A write through the rule's
  // typed map, rule.styleMap.set, leaves the block's text as it was in this
  // engine, so a comparison of texts cannot hear it.) These members are
  // shared with every element's own style, which the page writes all the
  // time (and which the document shows as an attribute); wrapping the named
  // setters would even make the engine treat their prototype as a dictionary
  // and slow every element style write for the rest of the page's life. So
  // nothing on the write path is wrapped. A page reaches a rule's
  // declarations only through the rule's `style` or `styleMap`: those
  // getters hold the block they hand out (weakly, for as long as the page
  // may keep it) with its text at that moment, and compare() compares blocks
  // held with their text, calling changed() once for each that differs. A
  // page that reads no rule's declarations costs compare() nothing.
  //
  // Which blocks a compare reads: serialising a block costs in proportion
  // to its text (a design system's token rule holds hundreds of
  // declarations), so each compare() spends budgets of text, whatever the
  // page read. Small blocks (a :root rule, a component's rule) and large
  // ones (token rules) are kept apart, each kind with budgets of its own,
  // so neither waits behind the other. First the blocks of each kind handed
  // out since the last compare, the last BLOCKS_KEPT of them (one pushed
  // out of those by a later read is compared as it goes); the small ones'
  // budget holds them all, so a small block read since the last compare is
  // compared at this one. Then each kind goes on in rotation, on a budget
  // of a ROTATION_TICKS'th of the text of the blocks it holds, with a
  // floor: a write through a reference kept for long is heard within about
  // ten compares, however many blocks the page read (nine turns of the
  // rotation, and the next to pay back what a block larger than the budget
  // left took). A block costs its text's length plus BLOCK_COST for the
  // calls around it; one larger than what is left still goes, and later
  // compares pay back what it took. A block is charged to the kind it is
  // when compared: one that grew past SMALL_TEXT while held (a theme
  // provider refilling a rule it reuses) moves to the large blocks, which
  // pay for it, and costs the small ones at most the budget of the compare
  // that found it grown, so it holds them up for one compare at most. The
  // compare that found it moved read its text already: that is its visit
  // in the new kind's round, and the new kind is charged at most what
  // leaves it owing one compare's budget. So a block refilled back and
  // forth builds no debt, and one grown once is not paid for twice before
  // the other blocks of its new kind are reached.
  //
  // The arithmetic is plain operators, never the page's Math, which the
  // page may replace by one that throws or answers nothing.
  function ruleBlocks(changed) {
    var BLOCKS_KEPT = 32;
    var SMALL_TEXT = 2048;
    var BLOCK_COST = 128;
    var ROTATION_TICKS = 9;
    function kind(freshBudget, floor) {
      // held: the blocks of the kind, in rotation; cost: what comparing
      // them all costs; fresh: a ring of those handed out since the last
      // compare, oldest first. Every member of a kind or of a block held
      // is its own from the start, so none is ever looked up on the page's
      // Object.prototype.
      return { held: ownList(), cost: 0, cursor: 0, credit: 0, floor: floor,
        fresh: ownList(), freshFirst: 0, freshCount: 0, freshCredit: 0, freshBudget: freshBudget };
    }
    var small = kind(BLOCKS_KEPT * (SMALL_TEXT + BLOCK_COST), 8192);
    var large = kind(32768, 32768);
    function kindOf(text) { return text.length <= SMALL_TEXT ? small : large; }
    var slots = new WeakMap();
    var entryOf = engineMethod(WeakMap.prototype, 'get');
    var setEntry = engineMethod(WeakMap.prototype, 'set');
    var textOf = engineGetter(window.CSSStyleDeclaration.prototype, 'cssText');
    // A block held: { ref, text, kind, at (its index in kind.held), fresh }.
    function costOf(text) { return BLOCK_COST + text.length; }
    function place(entry) {
      var blocks = entry.kind;
      entry.at = blocks.held.length;
      blocks.held[blocks.held.length] = entry;
      blocks.cost += costOf(entry.text);
    }
    // Places a block that moved to its kind as visited in the round under
    // way: behind the cursor, where the block it takes the place of
    // leaves for the end, still ahead in the round.
    function placeVisited(entry) {
      place(entry);
      var blocks = entry.kind;
      var held = blocks.held;
      var at = blocks.cursor < entry.at ? blocks.cursor : entry.at;
      if (at < entry.at) {
        var ahead = held[at];
        held[at] = entry;
        held[entry.at] = ahead;
        ahead.at = entry.at;
        entry.at = at;
      }
      blocks.cursor = at + 1;
    }
    function drop(entry) {
      if (entry.at < 0) return;
      var blocks = entry.kind;
      var held = blocks.held;
      var last = held[held.length - 1];
      held[entry.at] = last;
      last.at = entry.at;
      held.length -= 1;
      blocks.cost -= costOf(entry.text);
      entry.at = -1;
    }
    // Compares one block with its text, for the kind `payer` on a budget
    // of `budget`; answers what payer is charged. A block of the other kind
    // now is charged to that kind, and payer at most its budget.
    function compareOne(entry, payer, budget) {
      if (entry.at < 0) return BLOCK_COST;
      var block = deref(entry.ref);
      if (!block) {
        drop(entry);
        return BLOCK_COST;
      }
      var text = textOf(block);
      if (text !== entry.text) {
        changed();
        var now = kindOf(text);
        if (now === entry.kind) {
          // It keeps its place in the rotation.
          now.cost += text.length - entry.text.length;
          entry.text = text;
        } else {
          drop(entry);
          entry.text = text;
          entry.kind = now;
          placeVisited(entry);
        }
      }
      var cost = costOf(text);
      if (entry.kind === payer) return cost;
      // What leaves its kind owing one compare's budget at most.
      var room = entry.kind.credit + budgetOf(entry.kind);
      if (room > 0) entry.kind.credit -= cost < room ? cost : room;
      return cost < budget ? cost : budget;
    }
    function takeFresh(blocks) {
      var entry = blocks.fresh[blocks.freshFirst];
      blocks.fresh[blocks.freshFirst] = null;
      blocks.freshFirst = (blocks.freshFirst + 1) % BLOCKS_KEPT;
      blocks.freshCount -= 1;
      entry.fresh = false;
      return entry;
    }
    function addFresh(entry) {
      var blocks = entry.kind;
      if (blocks.freshCount === BLOCKS_KEPT) {
        var going = takeFresh(blocks);
        // Outside any budget: only a block that changed kind is charged.
        try { compareOne(going, going.kind, 0); } catch (e) {}
      }
      blocks.fresh[(blocks.freshFirst + blocks.freshCount) % BLOCKS_KEPT] = entry;
      blocks.freshCount += 1;
      entry.fresh = true;
    }
    function keep(block) {
      if (!block || typeof block !== 'object') return;
      var entry = entryOf(slots, block);
      if (entry === undefined || entry.at < 0) {
        // Its text now: a write before this read changed nothing the
        // page has been shown since.
        var text = textOf(block);
        entry = { ref: weakly(block), text: text, kind: kindOf(text), at: -1, fresh: false };
        place(entry);
        setEntry(slots, block, entry);
      }
      if (!entry.fresh) addFresh(entry);
    }
    function compareFresh(blocks) {
      blocks.freshCredit += blocks.freshBudget;
      while (blocks.freshCount && blocks.freshCredit > 0) {
        var entry = takeFresh(blocks);
        try {
          blocks.freshCredit -= compareOne(entry, blocks, blocks.freshBudget);
        } catch (e) {
          blocks.freshCredit -= BLOCK_COST;
        }
      }
      // Nothing saved up while there is nothing to compare.
      if (!blocks.freshCount && blocks.freshCredit > 0) blocks.freshCredit = 0;
    }
    // What one compare spends on the kind's rotation: a ROTATION_TICKS'th
    // of its text; the floor where that is less, or is not a finite number.
    function budgetOf(blocks) {
      var budget = blocks.cost / ROTATION_TICKS;
      return budget > blocks.floor && budget < Infinity ? budget : blocks.floor;
    }
    function rotate(blocks) {
      var held = blocks.held;
      var visited = 0;
      var count = held.length;
      var budget = budgetOf(blocks);
      blocks.credit += budget;
      // Never stuck at NaN, whatever a compare answered.
      if (!(blocks.credit > -Infinity && blocks.credit < Infinity)) blocks.credit = budget;
      while (visited < count && held.length && blocks.credit > 0) {
        if (blocks.cursor >= held.length) blocks.cursor = 0;
        var entry = held[blocks.cursor];
        try { blocks.credit -= compareOne(entry, blocks, budget); } catch (e) { blocks.credit -= BLOCK_COST; }
        // A block gone (or moved to the other kind) leaves its place to
        // the last one.
        if (held[blocks.cursor] === entry) blocks.cursor += 1;
        visited += 1;
      }
      // Nothing saved up while every block fits in one compare.
      if (visited >= count && blocks.credit > 0) blocks.credit = 0;
    }
    var RULES = ['CSSStyleRule', 'CSSKeyframeRule', 'CSSPageRule', 'CSSFontFaceRule', 'CSSNestedDeclarations',
      'CSSPositionTryRule'];
    for (var r = 0; r < RULES.length; r++) {
      var type = null;
      try { type = window[RULES[r]]; } catch (e) {}
      var rule = type && type.prototype;
      if (!rule) continue;
      var styleOf = engineGetter(rule, 'style');
      // rule.style = text reads the block through this getter, then writes
      // its cssText.
      try { wrapGetter(rule, 'style', keep); } catch (e) {}
      if (styleOf) {
        try {
          wrapGetter(rule, 'styleMap', (function (styleOfRule) {
            return function (map, self) { keep(styleOfRule(self)); };
          })(styleOf));
        } catch (e) {}
      }
    }
    return {
      compare: function () {
        if (!small.held.length && !large.held.length) return;
        compareFresh(small);
        compareFresh(large);
        rotate(small);
        rotate(large);
      }
    };
  }
