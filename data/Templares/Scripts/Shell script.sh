#!/bin/sh
# Created <@date>
set -eu

