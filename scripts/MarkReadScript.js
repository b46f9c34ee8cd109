  var MENU_ID = 'tavlin-mark-read-menu';
  var TOAST_ID = 'tavlin-mark-read-toast';
  var FONT = 'font:13px -apple-system,"Segoe UI",Arial,sans-serif;';
  var ROWS = '[role="listitem"], [role="treeitem"], [role="option"], [data-tid*="chat-list-item"], ' +
    '[data-testid*="chat-list-item"]';
  var UNREAD_MARKS = '[data-tid*="unread"], [data-testid*="unread"], [aria-label*="unread"]';
  var MENU_ITEMS = '[role="menuitem"], [role="menuitemcheckbox"], [role="option"], button';

  var sweeping = false;

  function attr(el, name) { return String(el.getAttribute(name) || ''); }
  function box(el) { return el.getBoundingClientRect(); }

  function wait(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  function railBox(el) {
    var r = box(el);
    return r.left < 120 && r.width > 24 && r.width < 140 && r.height > 24;
  }

  function isButton(el) {
    return !!el && el.nodeType === 1 && (el.tagName === 'BUTTON' || attr(el, 'role') === 'button');
  }

  function findChatButton() {
    var tagged = document.querySelectorAll('[data-tid*="chat"], [data-testid*="chat"]');
    for (var i = 0; i < tagged.length; i++) {
      var el = tagged[i];
      if (!railBox(el)) continue;
      for (var up = el, n = 0; up && n < 3; n++, up = up.parentElement) {
        if (isButton(up)) return up;
      }
      return el;
    }
    var labelled = document.querySelectorAll('button, [role="button"], a');
    for (var j = 0; j < labelled.length; j++) {
      if (attr(labelled[j], 'aria-label').trim() === 'Chat' && railBox(labelled[j])) return labelled[j];
    }
    return null;
  }

  function hideMenu() {
    try {
      var menu = document.getElementById(MENU_ID);
      if (menu && menu.parentNode) menu.parentNode.removeChild(menu);
    } catch (e) {}
  }

  function showMenu(x, y) {
    hideMenu();
    var menu = document.createElement('div');
    menu.id = MENU_ID;
    menu.setAttribute('role', 'menu');
    menu.setAttribute('style', 'position:fixed;z-index:2147483647;min-width:184px;padding:4px;border-radius:8px;' +
      'background:#2B2B2B;color:#FFFFFF;box-shadow:0 8px 24px rgba(0,0,0,0.45);' + FONT +
      'left:' + Math.max(4, x) + 'px;top:' + Math.max(4, y) + 'px;');
    var item = document.createElement('div');
    item.setAttribute('role', 'menuitem');
    item.textContent = 'Mark all as read';
    item.setAttribute('style', 'padding:7px 12px;border-radius:5px;cursor:pointer;white-space:nowrap;');
    item.addEventListener('mouseenter', function () { item.style.background = 'rgba(255,255,255,0.14)'; });
    item.addEventListener('mouseleave', function () { item.style.background = 'transparent'; });
    item.addEventListener('click', function (event) {
      try {
        event.preventDefault();
        event.stopPropagation();
      } catch (e) {}
      hideMenu();
      sweep();
    });
    menu.appendChild(item);
    (document.body || document.documentElement).appendChild(menu);
  }

  var TOAST_STYLE = 'position:fixed;left:50%;bottom:26px;transform:translateX(-50%);' +
    'z-index:2147483647;padding:9px 16px;border-radius:8px;background:rgba(30,30,30,0.94);color:#FFFFFF;' +
    'box-shadow:0 8px 24px rgba(0,0,0,0.4);' + FONT + 'pointer-events:none;';

  function toast(message) { showToast(TOAST_ID, message, TOAST_STYLE, { lifetime: 4000 }); }

  function scrollable(el) { return el.scrollHeight > el.clientHeight + 40; }

  function findList() {
    var tagged = document.querySelectorAll('[data-tid*="chat-list"], [data-testid*="chat-list"]');
    for (var i = 0; i < tagged.length; i++) {
      for (var el = tagged[i], n = 0; el && n < 6; n++, el = el.parentElement) {
        if (scrollable(el)) return el;
      }
    }
    var divs = document.querySelectorAll('div');
    for (var j = 0; j < divs.length; j++) {
      var r = box(divs[j]);
      if (r.left > 56 && r.left < 220 && r.width > 180 && r.width < 560 && r.height > 200 && scrollable(divs[j]))
        return divs[j];
    }
    return null;
  }

  function isUnread(row) {
    if ((attr(row, 'aria-label') + ' ' + attr(row, 'aria-description')).toLowerCase().indexOf('unread') !== -1)
      return true;
    if (row.querySelector(UNREAD_MARKS)) return true;
    var badges = row.querySelectorAll('[data-tid*="badge"]');
    for (var i = 0; i < badges.length; i++) {
      if (/^\d+$/.test(String(badges[i].textContent || '').trim())) return true;
    }
    return false;
  }

  function firstUnread(list) {
    var rows = list.querySelectorAll(ROWS);
    for (var i = 0; i < rows.length; i++) {
      var r = box(rows[i]);
      if (r.height > 24 && r.height < 140 && r.width > 150 && isUnread(rows[i])) return rows[i];
    }
    return null;
  }

  function openRowMenu() {
    var menus = document.querySelectorAll('[role="menu"]');
    for (var i = 0; i < menus.length; i++) {
      if (menus[i].id === MENU_ID) continue;
      var r = box(menus[i]);
      if (r.width > 0 && r.height > 0) return menus[i];
    }
    return null;
  }

  function markAsReadItem(menu) {
    var items = menu.querySelectorAll(MENU_ITEMS);
    for (var i = 0; i < items.length; i++) {
      if (String(items[i].textContent || '').trim() === 'Mark as read') return items[i];
    }
    return null;
  }

  function rightClick(row) {
    var r = box(row);
    var x = Math.floor(r.left + Math.min(60, Math.max(10, r.width / 3)));
    var y = Math.floor(r.top + r.height / 2);
    row.dispatchEvent(new MouseEvent('contextmenu', {
      bubbles: true, cancelable: true, button: 2, buttons: 2, clientX: x, clientY: y, view: window
    }));
  }

  async function run() {
    toast('Tavlin: marking chats as read\u2026');
    var chat = findChatButton();
    if (chat) {
      chat.click();
      await wait(1000);
    }
    var marked = 0;
    var fruitless = 0;
    for (var pass = 0; pass < 60; pass++) {
      var list = findList();
      if (!list) break;
      var row = firstUnread(list);
      if (!row) {
        var before = list.scrollTop;
        list.scrollTop = Math.min(before + Math.floor(list.clientHeight * 0.85), list.scrollHeight);
        list.dispatchEvent(new Event('scroll', { bubbles: true }));
        await wait(450);
        if (!firstUnread(list)) {
          fruitless++;
          if (list.scrollTop === before || fruitless >= 2) break;
        }
        continue;
      }
      fruitless = 0;
      try { row.scrollIntoView({ block: 'center' }); } catch (e) {}
      await wait(150);
      if (!isUnread(row)) continue;
      rightClick(row);
      var menu = null;
      for (var poll = 0; poll < 12 && !menu; poll++) {
        await wait(120);
        menu = openRowMenu();
      }
      if (!menu) break;
      var item = markAsReadItem(menu);
      if (!item) {
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
        break;
      }
      item.click();
      await wait(350);
      marked++;
      await wait(150);
    }
    return marked;
  }

  // At most one sweep at a time; a request while one runs is dropped.
  function sweep() {
    if (sweeping) return;
    sweeping = true;
    var finished;
    try {
      finished = run();
    } catch (e) {
      finished = Promise.reject(e);
    }
    finished.then(function (marked) {
      toast(marked > 0 ? 'Tavlin: marked ' + marked + ' chat' + (marked === 1 ? '' : 's') + ' as read'
                       : 'Tavlin: no unread chats I could safely reach');
    }, function () {
      toast('Tavlin: mark-as-read stopped early');
    }).then(function () { sweeping = false; });
  }

  try {
    document.addEventListener('contextmenu', function (event) {
      try {
        var chat = findChatButton();
        if (!chat) return;
        var target = event.target;
        if (target === chat || (target && target.nodeType === 1 && chat.contains(target))) {
          event.preventDefault();
          event.stopPropagation();
          showMenu(event.clientX, event.clientY);
        } else {
          hideMenu();
        }
      } catch (e) {}
    }, true);
    document.addEventListener('pointerdown', function (event) {
      try {
        var menu = document.getElementById(MENU_ID);
        if (menu && !(event.target && menu.contains(event.target))) hideMenu();
      } catch (e) {}
    }, true);
    document.addEventListener('keydown', function (event) {
      if (event.key === 'Escape') hideMenu();
    }, true);
    window.addEventListener('blur', hideMenu);
  } catch (e) {}
