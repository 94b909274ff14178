#!/usr/bin/env python3
# Created <@date>


def main():
    pass


if __name__ == "__main__":
    main()
