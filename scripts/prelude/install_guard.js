  try {
    if (window.@PAGE_FLAG@) return;
    window.@PAGE_FLAG@ = true;
  } catch (e) { return; }

