# The Debian packages the project needs, sourced by run.sh, test.sh and scripts/screenshot.
# The build's, then what the Debian package depends on and recommends, so that the editor run from
# the checkout has what an installed one has: the platform plugins (Wayland's among them),
# Qt's Japanese translations and a Japanese font.
build_packages=(cmake make g++ qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev libxcb1-dev
  libfontconfig-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-ipafont-gothic)
# run.sh without a desktop shows the editor through a VNC server with a password, whose display
# takes only clients with its cookie (xauth), and a small window manager.
no_display_packages=(tigervnc-standalone-server tigervnc-tools xauth matchbox-window-manager)
# The tests also check the Debian package with Debian's own tools, the manual pages (groff), the
# program on a headless Wayland compositor (weston, whose screenshots netpbm reads), and the
# screen run.sh makes: they log in to it as a VNC viewer would (openssl) and knock on its X
# display's sockets (socat). The file-writing tests make and mount small ext2, ext4 and btrfs
# disks; Qt's private headers let a test stand in for a screen reader.
test_packages=(xvfb xauth xdotool x11-utils clang libclang-rt-14-dev hyperfine build-essential
  dpkg-dev file desktop-file-utils libsm-dev lintian appstream qt6-base-private-dev groff-base
  weston netpbm openssl socat e2fsprogs btrfs-progs "${no_display_packages[@]}")
# scripts/screenshot: a private X server, keys, and ImageMagick's import.
screenshot_packages=(xvfb xdotool imagemagick)
