// The text of the built-in user guide.

#include "app/tabs/guide/tab_instructions.h"

namespace tarrowind {

namespace {
using Part = InstructionsTab::Part;
// A Part keeps the tag as a bare pointer, which stays valid because these helpers pass string
// literals. The name has to match one defined in _define_tags, or the run falls back to an empty
// look without a message.
Part N(const QString& text) {
    return {"normal", text};
}
// Mostly marks what the reader finds on screen, such as buttons and fields, and the headings of
// other sections.
Part B(const QString& text) {
    return {"bold", text};
}
// The "code" look has its own background and a painted frame, so the spaces around a path belong
// in the neighbouring runs; inside this one they would be framed as well.
Part C(const QString& text) {
    return {"code", text};
}
// The colours of "note" and "warn" are fixed in _define_tags and do not follow the theme palette.
Part NOTE(const QString& text) {
    return {"note", text};
}
Part WARN(const QString& text) {
    return {"warn", text};
}
// b() puts two spaces on both sides of its marker, so the markers themselves carry none.
const QString DOT = QStringLiteral("\u2022");
const QString WARNING = QStringLiteral("\u26a0");
}  // namespace

// Runs once from _build_ui, after the tags are defined. Text is appended at the end of the
// document, so the order of the calls is the order on the page. The lower-case members write a
// whole line and end it, while the upper-case helpers only build a run for such a line. Blocks of
// calls can therefore be moved freely, apart from the step numbers, which are typed in, and the
// places that name another heading.
void InstructionsTab::_write_guide() {
    h1("Tarrowind  \u2014  User Guide");
    rule();
    gap();
    // Neighbouring string literals are joined with nothing between them, so a piece that ends
    // between two words carries the space itself. The dots here are separators in running text,
    // not list markers.
    n({NOTE(
        "Tarrowind generates World of Tanks mods from a single unified app. Tabs: MOE Creator \u2022 "
        "Damage Stickers \u2022 Cap Circle \u2022 Tank Icon Builder. All output files are saved in the same "
        "folder as this application.")});

    h2("\u2699  First-Time Setup");
    // Traced through the writer: the marker starts the line under "bullet", giving 20 px for the
    // first line and 36 px for wrapped ones. The normal and code runs then change only the
    // characters, and n() ends the line.
    b(DOT, {N("Folders are created automatically the first time each tab needs them, under the "
              "application folder (for example "),
            C("images/Insignia/"), N(", "), C("images/paint/"), N(" and "), C("json/"), N(").")});
    // Text is inserted as plain text, so the angle brackets appear as typed and are not read as
    // markup; the doubled backslash is a single one on screen. "Mods Window" is the heading of a
    // later section, and this mention is no link: if the heading is renamed, the words here have
    // to follow. The same goes for "Picture Formats" and "Trying It Without the Game" below.
    b(DOT, {N("Finished "), C(".wotmod"),
            N(" files are saved next to the application. Copy them into the game's "), C("mods\\<version>"),
            N(" folder to use them, or let "), B("Mods\u2026"), N(" at the top right install them (see "),
            B("Mods Window"), N(" below).")});
    b(DOT, {N("Sample images ship in "), C("images/BackGround/"), N(", "), C("images/Shape/"), N(", "),
            C("images/Distress/"), N(" and "), C("images/paint/"),
            N("; put your own pictures there as well (which formats each button takes: "),
            B("Picture Formats"), N(" below).")});
    b(DOT, {N("No game at hand? The "), C("demo/"), N(" folder lets you try every tab (see "),
            B("Trying It Without the Game"), N(" below).")});
    gap();

    // Sections from here on open with the same three calls: a line of 6-point dashes, an empty
    // line of normal height, and a heading that adds 14 px above itself. They close with a gap()
    // so that the next rule stands clear of the text.
    rule();
    gap();
    // The pictograph lies above U+FFFF and needs the eight-digit escape; the four-digit form would
    // take the first four digits as a different character.
    h2("\U0001F3C5  MOE Creator");
    // A paragraph that starts with a normal run has no indent, so its wrapped lines return to the
    // left edge, unlike those of a list entry.
    n({N(
        "Design the three marks of excellence painted on the gun barrel (one picture per mark level), watch "
        "them on the 3D barrel preview, export them as a set of DDS textures and package the set as a "
        "mod.")});
    gap();
    h3("Step 1 \u2014 Design the stripe");
    // The bold labels are plain copies of text with no tie to the controls they name. A renamed
    // button or field has to be changed here by hand, often in more than one section.
    b(DOT, {B("Stripe Height"), N(" and "), B("Stripe Width"), N(" set the size of each stripe.")});
    b(DOT, {B("Stripe Color"), N(" fills the stripe; tick "), B("Use Stripe Image"), N(" and pick a "),
            B("Stripe Image"), N(" (for example from "), C("images/BackGround/"),
            N(") to fill it with a picture.")});
    b(DOT, {B("Stripe Border Color"), N(" and "), B("Stripe Border Size"), N(" draw the outline.")});
    // With three positions, one stripe can stand in 3 places and two stripes can form 3 pairs,
    // which are the two lists given here. Three stripes fill all the positions, so mark 3 leaves
    // nothing to choose.
    b(DOT, {N("Marks 1 and 2 have their own stripe positions (Left / Middle / Right and L+M / M+R / L+R); "
              "mark 3 always shows all positions.")});
    // The dot is written inside the bold run, as part of the label.
    b(DOT, {N("Every change goes to all marks switched "), B("\u25cf Active"),
            N("; switch a mark off with its button above the preview to keep it as it is.")});
    gap();
    h3("Step 2 \u2014 Add a shape (optional)");
    // The commas are runs of their own, which keeps the bold look to the names.
    b(DOT, {N("Choose a "), B("Shape"), N(" (circle, star and more), its "), B("Shape Size"), N(", "),
            B("Shape Color"), N(", "), B("Shape Border Color"), N(" and "), B("Shape Border Size"), N(".")});
    b(DOT, {N("Or tick "), B("Use Image as Shape"), N(" and pick a "), B("Shape Image"), N(" from "),
            C("images/Shape/"), N("; "), B("Retain Aspect Ratio"), N(" keeps its proportions.")});
    gap();
    h3("Step 3 \u2014 Background (optional)");
    b(DOT, {B("Background Color"), N(" fills the mark behind the stripes, or tick "),
            B("Use Transparent Background"), N(" to leave it clear.")});
    b(DOT, {N("Tick "), B("Use Background Image"), N(" and pick a "), B("Background Image"), N(" from "),
            C("images/BackGround/"), N(" to use a picture instead.")});
    gap();
    h3("Step 4 \u2014 Dirt & Wear effects (optional)");
    b(DOT, {B("Apply Dirt Effect"), N(" with "), B("Dirt Intensity"), N(" lays a "), B("Dirt Texture"),
            N(" over the mark; "), B("Apply Wear Effect"), N(" with "), B("Wear Intensity"),
            N(" scuffs it with a "), B("Wear Texture"), N(".")});
    b(DOT, {N("Ready-made textures are in "), C("images/Distress/"), N(".")});
    gap();
    h3("Step 5 \u2014 Create the DDS Set");
    // Numbers are passed by hand and start again at 1 under a new heading; a step added in the
    // middle means renumbering those after it. This call writes four spaces, "1." and two spaces
    // under "step", so the line starts at 36 px and wraps at 56.
    s(1, {N("Press "), B("Create DDS Set"), N(".")});
    s(2, {N("Enter a name for the set.")});
    // One file per mark level: the three suffixes stand for the three marks described at the start
    // of the section.
    s(3, {N("Three DDS files with the suffixes "), C("_1"), N(", "), C("_2"), N(" and "), C("_3"),
          N(" are saved to "), C("images/Insignia/"), N(".")});
    // Belongs to the step above: the first line starts at 56 px, where the wrapped lines of a step
    // also start, and its own wrapped lines at 76.
    sub({N("The new set is selected automatically in the panel on the right, ready to be packaged.")});
    gap();
    h3("Step 6 \u2014 Create the Mod");
    // The two spaces after the arrow survive, since plain text is not collapsed the way HTML would
    // be.
    s(1, {N("Browse the sets with "), B("\u25c0  Prev"), N(" / "), B("Next  \u25b6"),
          N(", or load them from "
            "another folder with "),
          B("Select Folder"), N(".")});
    s(2, {N("Tick "), B("Include Custom Marks"), N(" to bundle custom nation marks as well.")});
    // The demo section names this button again as one of the places to choose the demo folder; the
    // two labels should stay the same.
    s(3, {N("Optional: while the folder holds no set, "), B("Extract In-Game Insignia from Game Files"),
          N(" copies the game's own insignia into "), C("images/Insignia/"), N(".")});
    s(4, {N("Press "), B("Create MOE Mod"), N(" and enter a file name; the "), C(".wotmod"),
          N(" replaces the marks of every nation.")});
    gap();

    rule();
    gap();
    h2("\U0001F4A5  Damage Sticker Creator");
    n({N("Make the decals that appear where shells hit a tank, with separate colours for "), B("Ricochet"),
       N(", "), B("HE"), N(" and "), B("Pen"), N(".")});
    gap();
    h3("Option A \u2014 Generate a paint splat");
    // Entries that explain an option put the name in bold and start the next run with two spaces
    // and a dash, so the bold ends with the name.
    b(DOT, {B("Splat Size"), N("  \u2014  Small, Medium or Large.")});
    b(DOT, {B("Splatter"), N("  \u2014  how many droplets fly off the splat.")});
    b(DOT, {B("Drips"), N("  \u2014  paint runs hanging down from it.")});
    b(DOT, {B("Generate New Splat"),
            N("  \u2014  draws a splat from the current seed and settings and saves it to "),
            C("images/paint/"), N(".")});
    b(DOT, {B("Randomize Shape"), N("  \u2014  picks a new seed and generates again.")});
    gap();
    h3("Option B \u2014 Load your own image");
    b(DOT, {B("Load Custom Image"), N(" copies a picture into "), C("images/paint/"),
            N("; PNGs you place there by hand are listed too.")});
    gap();
    h3("Colours and export");
    s(1, {N("Browse the pictures with "), B("< Prev"), N(" / "), B("Next >"), N(".")});
    s(2, {N("Pick the three colours under "), B("Hit Type Colors"), N(" ("), B("Reset Colors"),
          N(" restores the defaults).")});
    // The nine files are the sum of the note below: 1 for Ricochet, 3 for HE and 5 for Pen. A
    // change to one count has to reach both lines.
    s(3, {N("Press "), B("Save Images and Create Mod"), N(": nine DDS files are packed into a "),
          C(".wotmod"), N(".")});
    n({NOTE("Ricochet = 1 DDS  \u2022  HE = 3 DDS  \u2022  Pen = 5 DDS")});
    gap();

    rule();
    gap();
    h2("\u25ce  Cap Circle Creator");
    // The zone spans 230 - 154 = 76 of the 256 rows, a little under a third of the texture. The
    // two row numbers appear again under "Preview & Export" and in "Troubleshooting", so the three
    // places change together.
    n({N("Replaces the texture of the capture circle. Only the active zone between "), B("Y=154"), N(" and "),
       B("Y=230"), N(" of the 256\u00d7256 texture is seen in the game.")});
    gap();
    h3("Pattern");
    b(DOT, {B("Pattern Color 1"), N(" and "), B("Pattern Color 2"), N(" colour the pattern.")});
    b(DOT, {B("Pattern"), N(" chooses the design: hexagons, stripes, checks, dots and more.")});
    b(DOT, {B("Tiles per side"), N(" (2, 4 or 8) sets how often the pattern repeats.")});
    b(DOT,
      {B("Active Zone BG"), N(" with "), B("Draw Active Zone BG"), N(" fills the zone behind the pattern.")});
    gap();
    h3("Weathered Edges");
    // The literal is split inside "Rust Spots"; the space at the end of its first half keeps the
    // two words apart.
    b(DOT,
      {B("Edge Style"), N(": Dark Line, Highlight Line, Gradient Fade, Rough, Chipped Paint, Scratches, Rust "
                          "Spots, Tank Tracks and more.")});
    b(DOT, {B("Thickness (px)"), N(" from 1 to 30 sets how far the effect reaches.")});
    b(DOT, {B("Edge Color"), N(" is the colour of the weathering.")});
    b(DOT, {B("Transparent (scratch away paint)"),
            N(" removes paint where the effect falls instead of painting it.")});
    b(DOT, {N("Most styles work along the top and bottom edges of the active zone.")});
    b(DOT, {N("Choose "), B("None"), N(" for clean edges.")});
    gap();
    h3("Preview & Export");
    b(DOT, {N("The guide lines at rows 154 and 230 ("), B("Show Guide Lines"),
            N(") appear in the preview only.")});
    // "Troubleshooting" sends the reader back to this strip to judge a pattern that looks
    // misaligned.
    b(DOT,
      {N("The strip below the preview repeats the active zone five times, as it wraps around the circle.")});
    b(DOT, {B("Load User Image"), N(" places your own picture in the zone ("), B("Show User Image"), N("); "),
            B("Image Repeat"), N(" sets how many times it repeats.")});
    s(1, {N("Press "), B("Create Mod"), N(", enter a file name, and "), C("circle.dds"),
          N(" is packed into a "), C(".wotmod"), N(".")});
    gap();

    rule();
    gap();
    h2("\U0001F6E1  Tank Icon Builder");
    // Both sizes have the same shape, 380 / 304 = 120 / 96 = 1.25, so the smaller icon is not
    // distorted. The "HD (2x)" tip further down is worked out from these numbers.
    n({N(
        "Recolours the game's tank icons with colour modes and gradient overlays. The 380\u00d7304 icons are "
        "saved for the Tech Tree at 120\u00d796 and for the Carousel at 380\u00d7304.")});
    n({N(
        "What you see in the program differs a little from the game, which shows the icons smaller and over "
        "its own backgrounds.")});
    n({N("Tuning a look takes time: save it as a configuration once you like it.")});
    n({N("Tech tree icons also appear in the battle results.")});
    gap();
    h3("Quick Start");
    // The double size is mentioned again beside this folder in "Folder Reference".
    s(1, {N("Press "), B("Extract PNGs"), N(" and choose the game's "), C("res\\packages"),
          N(" folder; the icons are copied, doubled in size, into "), C("images/extracted/"), N(".")});
    // The file ends up as json/vehicle.json, the path given in "Troubleshooting" and the one the
    // demo list is copied to.
    s(2, {N("Press "), B("vehicle.json \u2193"),
          N(" to download each tank's nation, tier, type and premium status.")});
    s(3, {N("Use "), B("\u25c0  Prev"), N(" / "), B("Next  \u25b6"), N(" or "), B("Open Image"),
          N(" to show an icon in both previews.")});
    s(4, {N("Pick a mode for the "), B("Premium"), N(" and the "), B("Non-Premium"), N(" column.")});
    s(5, {N("Tune the sliders and the gradient colours; the previews follow.")});
    s(6, {N("Optional: choose a background by "), B("Nation"), N(", "), B("Tier"), N(", "), B("Type"),
          N(" or a "), B("Custom Image"), N(".")});
    // The order of the last two steps matters: this one fills the res/ folder, and the next
    // packages what it finds there.
    s(7, {N("Under "), B("Batch Save"), N(" press "), B("Save All"),
          N(": every extracted icon is recoloured into "), C("res/"), N(".")});
    // The braces are shown to the reader as a placeholder; nothing replaces them, because the text
    // of a run is inserted as it stands.
    s(8, {N("Press "), B("Create .wotmod"), N(" to package "), C("res/"), N(" as "), C("ICONS-{name}.wotmod"),
          N(".")});
    gap();
    h3("Making Separate Icons per Tank Type");
    // These five classes come back as LT / MT / HT / TD / SPG under "Colour Modes" and as the five
    // pictures of the Type Creator. A change to the set of classes touches all three places.
    n({N("The type buttons of "), B("Batch Save"), N(" ("), B("Light"), N(", "), B("Medium"), N(", "),
       B("Heavy"), N(", "), B("TD"), N(", "), B("SPG"),
       N(") save only the icons of that vehicle class, so each class can "
         "get its own look.")});
    b(DOT,
      {B("Save as {type}"), N("  \u2014  set the modes for one class, press its type button, then move on "
                              "to the next class.")});
    // The order is the point of this entry: a later run writes over the icons of an earlier one,
    // so the premium pass has to come last to remain visible.
    b(DOT, {N("Run the "), B("Gold / Premium"), N(" pass ("), B("Premium"),
            N(" button) last, so premium vehicles keep the premium look over the type runs.")});
    gap();
    h3("Creating the .wotmod \u2014 Two Workflows");
    // A title one level below h3: a bold run written through n() takes the "bold" tag, which adds
    // no space above, where "h3" adds 6 px and uses a different colour.
    n({B("Workflow A \u2014 One combined mod for all types")});
    s(1, {N("Save every type (or "), B("Save All"), N(") into "), C("res/"), N(".")});
    s(2, {N("Press "), B("Create .wotmod"), N(" once.")});
    n({B("Workflow B \u2014 Individual .wotmod per type or per tech-tree / carousel")});
    // The count starts again because this is a separate procedure, not a continuation of workflow
    // A.
    s(1, {N("Save one type, or only "), B("Tech Tree"), N(" or "), B("Carousel"), N(".")});
    s(2, {N("Press "), B("Create .wotmod"), N(" and give the package its own name.")});
    s(3, {N("Repeat for the next type or size.")});
    // Takes the warning sign in place of the dot. b() writes it under "bullet", so the entry lines
    // up with the ordinary ones, and the coloured "Important: " changes only its own characters.
    b(WARNING,
      {WARN("Important: "), N("clear the "), C("res/"), N(" folder ("), B("Clear res/ folder"),
       N(") between the cycles of workflow B, or leave the old icons out when "), B("Create .wotmod"),
       N(" asks; otherwise the next package also holds the icons of the previous one.")});
    gap();
    h3("The res/ Folder");
    // "Leave Them Out" is quoted again in "Troubleshooting" as the answer to old icons in a new
    // package.
    n({B("Create .wotmod"), N(" packages the icons in "), C("res/"),
       N(". When it holds icons that the last batch did not write, the window says how many before packaging "
         "and offers "),
       B("Leave Them Out"), N(", "), B("Clear Them from res/"), N(" or "), B("Cancel"), N(".")});
    b(DOT, {B("Clear res/ folder"), N(" in the toolbar deletes every icon in "), C("res/"),
            N(" after a question, so the next batch starts from an empty folder.")});
    gap();
    h3("Colour Modes");
    b(DOT, {B("none"), N("  \u2014  the icon as the game draws it, only the sliders applied.")});
    b(DOT, {B("gold"), N("  \u2014  warm metallic gold, the classic premium look.")});
    b(DOT, {B("silver"), N("  \u2014  cool metallic silver, the default for non-premium vehicles.")});
    b(DOT, {B("bronze / copper"), N("  \u2014  warmer, darker metals.")});
    b(DOT, {B("steel"),
            N("  \u2014  blue-grey metal; chrome, platinum, titanium and others are close relatives.")});
    b(DOT, {B("LT / MT / HT / TD / SPG"), N("  \u2014  save a preset under each class name ("), B("Save"),
            N(" beside the mode menu) to keep one look per class for the type runs.")});
    b(DOT, {B("custom_premium / custom_non_premium"),
            N("  \u2014  start from gold and silver; change the gradient colours to make your own.")});
    gap();
    h3("Type Creator Sub-Tab");
    // Five pictures, one per vehicle class; the folder they go to is listed under "Folder
    // Reference" as the place for sets by class.
    n({B("Type Creator"),
       N(" opens a window that recolours one template picture (typically a class symbol) in a "
         "colour per vehicle class and saves the five pictures as a new background set in "),
       C("images/type/"), N(". Colour choices can be kept as presets.")});
    gap();
    h3("Tips & Shortcuts");
    b(DOT, {N("The "), B("Image Adjustments"),
            N(" sliders fine-tune brightness, contrast, saturation and "
              "sharpness after the colour mode.")});
    b(DOT, {N("Save whole set-ups under "), B("Configurations"), N(" and load them again by name.")});
    // Twice the sizes given at the start of this section: 2 x 120 by 2 x 96 is 240 by 192, and 2 x
    // 380 by 2 x 304 is 760 by 608.
    b(DOT, {B("HD (2x)"), N(" under "), B("Scale Mode"),
            N(" saves the icons at double size (240\u00d7192 and "
              "760\u00d7608).")});
    b(DOT, {N("The left and right arrow keys step through the icons of the open folder from any tab, except "
              "while the keyboard focus is in a slider, a number or text field, a list, a drop-down or the "
              "tab row: those use the keys themselves.")});
    // The range of digits depends on how many tabs the window has, so adding or removing a tab
    // affects this line.
    b(DOT, {B("Ctrl+1"), N(" to "), B("Ctrl+6"), N(" choose the tabs; "), B("Enter"), N(" or "), B("Space"),
            N(" press the button that has the focus; "), B("Ctrl+Z"), N(" and "), B("Ctrl+Y"),
            N(" undo and redo in the MOE Creator, Damage Stickers and Cap Circle tabs.")});
    gap();

    rule();
    gap();
    h2("\U0001F4E6  Mods Window");
    n({B("Mods\u2026"),
       N(" at the top right of the window opens the packages you made and the ones installed "
         "in the game, side by side.")});
    gap();
    h3("Install");
    s(1,
      {N("The first time, press "), B("Game Folder\u2026"), N(" and choose the game's folder (or its "),
       C("res\\packages"), N(" folder). It is kept for the next start; the game version is read from its "),
       C("version.xml"), N(".")});
    // The last pair of backslashes has to stay doubled: a single one would escape the closing
    // quote and the literal would run on.
    s(2, {N("Choose a package of the application folder in the left-hand list and press "), B("Install"),
          N(": it is copied into "), C("mods\\<version>\\"),
          N(" of the game. You are asked before an "
            "installed package of the same name is replaced.")});
    sub({N("A package dropped on the window is installed the same way; the box that reports a finished "
           "package offers "),
         B("Install"), N(" as well.")});
    gap();
    h3("Remove");
    b(DOT, {N("Choose a package in the right-hand list and press "), B("Remove"),
            N("; it is deleted from the game's mods folder after a question. "), B("Open Folder"),
            N(" shows that folder.")});
    gap();
    h3("Inspect");
    // The quoted message is a copy of what the window shows, so its wording has to be kept in step
    // by hand.
    b(DOT,
      {N("Clicking a package lists its entries and shows a thumbnail of each texture, with what the game "
         "would make of it: \"No problems found\" or what would keep it from loading.")});
    b(DOT, {B("Inspect File\u2026"), N(" looks into any other "), C(".wotmod"),
            N(" or ZIP file; a package dropped on the inspector is only shown, not installed.")});
    gap();

    rule();
    gap();
    h2("\U0001F3AE  Trying It Without the Game");
    n({N("The "), C("demo/"),
       N(" folder beside the application holds data drawn by Tarrowind itself, so every "
         "tab can be tried without World of Tanks.")});
    // Ten nations and the custom set make eleven mark sets. Entries that describe a file or folder
    // set the path apart with two spaces, without the dash used for options.
    b(DOT, {C("demo/gui-part1.pkg"), N(", "), C("demo/gui-part2.pkg"),
            N("  game-like packages with 33 tank icons of invented vehicles and a mark set for each of the "
              "ten nations plus one custom set")});
    b(DOT, {C("demo/vehicle.json"), N("  the vehicle list for those icons")});
    b(DOT, {C("demo/game/"), N("  a small game folder to install packages into, just after a game update ("),
            C("version.xml"), N(" names 1.27.1.0; "), C("mods/1.27.0.0/"),
            N(" still holds two icon packages of the version before)")});
    // The two buttons sit in different tabs, the Tank Icon Builder and the MOE Creator, but take
    // the same folder.
    s(1, {N("Wherever a tab asks for the game's "), C("res\\packages"), N(" folder ("), B("Extract PNGs"),
          N(", "), B("Extract In-Game Insignia from Game Files"), N("), choose "), C("demo/"), N(".")});
    // The target is the path the downloaded list is saved under, so the demo list stands in for
    // the download.
    s(2, {N("For the Tank Icon Builder, copy "), C("demo/vehicle.json"), N(" to "), C("json/vehicle.json"),
          N(" and start the program again.")});
    s(3, {N("In the "), B("Mods\u2026"), N(" window press "), B("Game Folder\u2026"), N(" and choose "),
          C("demo/game/"), N(".")});
    n({N("The Damage Stickers and Cap Circle tabs need nothing from the game at all.")});
    gap();

    rule();
    gap();
    h2("\U0001F5BC  Picture Formats");
    n({N("What each picture button takes:")});
    // Buttons are grouped by the formats they take, so a button that learns a new format moves to
    // another line here.
    b(DOT, {B("Stripe Image"), N(", "), B("Background Image"), N("  PNG and JPEG")});
    b(DOT, {B("Shape Image"), N(", "), B("Dirt Texture"), N(", "), B("Wear Texture"), N("  PNG")});
    // The tab names in brackets are needed because the labels are easily confused: the Tank Icon
    // Builder has a "Custom Image" too, and that one takes more formats.
    b(DOT, {B("Load Custom Image"), N(" (Damage Stickers), "), B("Load User Image"),
            N(" (Cap Circle)  PNG and "
              "JPEG")});
    b(DOT, {N("The Tank Icon Builder's "), B("Custom Image"), N(" background  PNG, JPEG, BMP and WEBP")});
    b(DOT, {B("Open Image"), N(" (tank icons) and the Type Creator's template  PNG")});
    n(
        {N("A picture dropped on a picture button or a preview takes the same way as one picked with the "
           "button.")});
    gap();

    rule();
    gap();
    h2("\U0001F4C1  Folder Reference");
    // Folders of the application are written with forward slashes, as here; paths inside the real
    // game folder use backslashes.
    b(DOT, {C("images/Insignia/"), N("  DDS sets of the MOE Creator and extracted game insignia")});
    b(DOT, {C("images/paint/"), N("  damage sticker pictures, generated or loaded")});
    b(DOT, {C("images/BackGround/"), N("  stripe and background pictures for the marks")});
    b(DOT, {C("images/Shape/"), N("  shape pictures for the marks")});
    b(DOT, {C("images/Distress/"), N("  dirt and wear textures")});
    b(DOT, {C("images/extracted/"), N("  tank icons extracted from the game, at double size")});
    b(DOT, {C("images/nation/"), N("  background sets by nation, one sub-folder per set")});
    b(DOT, {C("images/tier/"), N("  background sets by tier")});
    b(DOT, {C("images/type/"), N("  background sets by vehicle class (made with the Type Creator)")});
    b(DOT, {C("res/"), N("  the icon export tree that "), B("Create .wotmod"), N(" packages")});
    b(DOT, {C("demo/"), N("  demo packages, vehicle list and game folder to try the program with")});
    gap();

    rule();
    gap();
    // Entries open with the symptom in the reader's words or the message shown, in bold, so that
    // the list can be scanned; cause and remedy follow after the dash.
    h2("\U0001F527  Troubleshooting");
    b(DOT,
      {B("Nothing happens when I click Create Mod"),
       N("  \u2014  a name is asked first; cancelling or leaving it empty stops without writing anything. "
         "Any other problem is shown in a message box.")});
    // The percent sign in the list of characters is harmless to the formatting: b() does no
    // substitution, and s() fills in its number before the parts are added.
    b(DOT, {B("DDS output file not found"),
            N("  \u2014  the converter did not write the texture. Keep the application in a writable folder "
              "whose path has no special characters such as "),
            C("& % ! # ; [ ] { }"), N(" or accented letters, with the converter ("), C("Texconv.exe"),
            N(" on Windows, "), C("texconv"), N(" elsewhere) beside the application.")});
    // Repeats the rows 154 to 230 from the Cap Circle section, where the guide lines and the tiled
    // strip are explained.
    b(DOT, {B("Preview looks misaligned in the cap circle"),
            N("  \u2014  only rows 154 to 230 are used by the game; the guide lines mark them. Judge the "
              "result in "
              "the tiled strip.")});
    // Spells out the placeholder that the earlier paths use without explanation, and gives the
    // path from the game's own folder down.
    b(DOT, {B("Mod doesn\u2019t appear in-game"), N("  \u2014  copy the "), C(".wotmod"), N(" to "),
            C("World_of_Tanks\\mods\\<version>\\"),
            N(", where <version> is the game's current version folder, or install it with "), B("Mods\u2026"),
            N(", which finds that folder itself.")});
    b(DOT, {B("Icons from a previous type appear in my new mod"), N("  \u2014  press "),
            B("Clear res/ folder"), N(" before saving the next type, or choose "), B("Leave Them Out"),
            N(" when "), B("Create .wotmod"), N(" warns about old icons.")});
    // Names the same button and target file as step 2 of the Tank Icon Builder's quick start.
    b(DOT,
      {B("vehicle.json not found"), N("  \u2014  press "), B("vehicle.json \u2193"),
       N(" in the Tank Icon Builder toolbar; it is saved as "), C("json/vehicle.json"),
       N(". The download needs an application ID for the game's web API and tells you where to enter it.")});
    // Leaves an empty line below the last entry, so the text does not end hard against the bottom
    // margin; _build_ui then returns to the top.
    gap();
}

}  // namespace tarrowind
