# The architecture as the build sees it: each subsystem folder (or subfolder, as filter/effects)
# is one library, and RELIEVO_USES_<folder> names the folders it may include and link.
# CMakeLists.txt links the libraries from this table and cmake/check_includes.cmake holds every
# #include to it, so a wrong-way include fails the build; in the Windows tree each library also
# links alone with the ones it may use, so a wrong-way call fails it too.
#
# Calls the other way go through tables and function pointers handed down from above:
# start-up (services) runs the control classes and the drawing kit from the table that
# controls defines and the module's application object hands in, and the framework reaches
# the filter through the application's virtual functions.
set(RELIEVO_SUBSYSTEMS platform framework services color raster composite display controls filter/exchange
    filter/effects filter/settings filter/protocol filter/dialogs filter/module)

set(RELIEVO_USES_platform)
set(RELIEVO_USES_framework platform)
# The framework is the platform's window and drawing handles as classes: the folders that
# draw or show windows use it, the window-free ones (color, raster, composite) never do.
set(RELIEVO_USES_services platform framework)
set(RELIEVO_USES_color platform services)
# raster and composite use each other: blits call the row functions, the row functions use
# the pixel layer, the fixed palette and the row converters.
set(RELIEVO_USES_raster platform color composite)
set(RELIEVO_USES_composite platform raster color)
# display also takes its label format texts and the class-registration instance from services.
set(RELIEVO_USES_display platform framework services raster color)
set(RELIEVO_USES_controls platform framework services display)
# The filter's rooms, from the ground up: the exchange layouts that host and module share
# (headers alone, self-contained, as a host includes them); the window-free effects; the
# settings of the three kinds as data (fields, ranges, bound controls, preset order, the
# clamp); the protocol, which drives the effects and runs the settings dialog through its seam
# (settings_seam.h); the dialogs, their presets and the smear preview; the module, whose
# application object starts everything and hands the dialogs' runner down to the protocol.
set(RELIEVO_USES_filter/exchange)
set(RELIEVO_USES_filter/effects platform filter/exchange)
set(RELIEVO_USES_filter/settings filter/exchange filter/effects)
set(RELIEVO_USES_filter/protocol platform framework services display controls filter/exchange filter/effects
    filter/settings)
set(RELIEVO_USES_filter/dialogs platform framework services raster display controls filter/exchange filter/effects
    filter/settings filter/protocol)
set(RELIEVO_USES_filter/module platform framework services display controls filter/exchange filter/protocol
    filter/dialogs)

# Folders of headers alone, which every subsystem may include: the resource ids.
set(RELIEVO_SHARED_HEADERS resources)

# resources/ holds the resource script; it names the install layout in its texts.
set(RELIEVO_USES_resources services)

# The test host is a separate program: it includes only the public exchange headers (the host
# record and extension block, the Pixmap and Palette records and the RenderParams it hands in
# with its preview, the reduction tables it builds for its display) and the install layout it
# writes, the way a real host and installer would.
set(RELIEVO_HOST_HEADERS filter/exchange/host_record.h raster/pixmap_record.h display/render_params.h
    display/reduction_tables.h services/install_layout.h)

# Tests, fuzz targets, benchmarks and the command-line tools (tools/) may include every
# subsystem, the resource ids and the fixtures under tests/; only the host's own tests include
# host/.

# The folders whose sources compile clean of -Wconversion; a folder joins once it is.
set(RELIEVO_CONVERSION_CLEAN platform framework services color raster composite display controls filter/exchange
    filter/effects filter/settings filter/protocol filter/dialogs filter/module)
