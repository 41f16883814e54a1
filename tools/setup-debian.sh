#!/bin/sh
# Installs the Debian packages TAVU needs to build, to run its tests and to read the common
# image formats. Run it as root or as a user who may use sudo.
set -e
packages="cmake g++ make libgtest-dev libx11-dev
  gzip bzip2 netpbm libjpeg-turbo-progs ghostscript
  xvfb x11-apps xfonts-base libxml2-utils poppler-utils ocrmypdf
  pkg-config groff-base man-db python3-pytest python3-numpy python3-pil python3-setuptools
  python3-wheel python3-venv libpng-dev libleptonica-dev libpoppler-cpp-dev
  libtiff-tools img2pdf parallel"
missing=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $packages 2>/dev/null |
  awk '$1 != "ii" { print $2 }')
for p in $packages; do
  dpkg-query -W "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$(echo $missing)" ] && exit 0
if [ "$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $missing
