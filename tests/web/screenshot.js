// The page in Chromium as a player sees it, for the README: the title, then
// a moment into a match against the CPU.
//   node screenshot.js SITE_DIR OUT.png [title|match]
'use strict';
const path = require('path');
const { serve, launch, openPage, pollPage } = require('./browser');

const [siteDir, out, what = 'title'] = process.argv.slice(2);

(async () => {
  const site = await serve(path.resolve(siteDir));
  const { context, close } = await launch();
  const page = await openPage(context, site.base);
  await pollPage(page, () => (window.Module && Module.started ? Module._web_steps() : 0), (n) => n > 200, 'the title');
  if (what === 'match') {
    await page.keyboard.press('KeyZ');
    await pollPage(page, () => Module.stateNow().match.stateFrames, (n) => n > 90, 'a match in play');
  }
  await page.screenshot({ path: out });
  await close();
  site.close();
})();
