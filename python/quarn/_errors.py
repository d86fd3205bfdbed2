"""The errors of quarn. Each carries the sentence the quarn tool prints for the same failure."""

import builtins
import os as _os
from typing import Optional

__all__ = ["Error", "FormatError", "UnsupportedError", "BudgetError", "OSError"]


class Error(Exception):
    """A file could not be read or written. ``str(error)`` is the tool's sentence; ``source`` names
    the input (a path, or how a PDF's stream is named) when there is one."""

    def __init__(self, message: str, source: Optional[str] = None) -> None:
        super().__init__(message)
        self.message = message
        self.source = source

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):
        return (type(self), (self.message, self.source))


class FormatError(Error):
    """The input is not a PRC file or a PDF with PRC streams, or it is damaged."""


class UnsupportedError(Error):
    """The file uses a feature that the reader does not read (``file_variant``); it reads
    ``supported_variant`` instead. The file itself may well be sound."""

    def __init__(
        self,
        message: str,
        source: Optional[str] = None,
        file_variant: Optional[str] = None,
        supported_variant: Optional[str] = None,
    ) -> None:
        super().__init__(message, source)
        self.file_variant = file_variant
        self.supported_variant = supported_variant

    def __reduce__(self):
        return (type(self), (self.message, self.source, self.file_variant, self.supported_variant))


class BudgetError(Error):
    """Reading the file would take more than the limits allow (``max_placements``: a product
    structure that reuses assemblies can place exponentially many occurrences)."""


class OSError(Error, builtins.OSError):
    """A file could not be opened or written. Also a built-in ``OSError``, with ``errno``,
    ``strerror`` and ``filename`` where the system gave a reason."""

    def __init__(
        self,
        message: str,
        source: Optional[str] = None,
        errno: Optional[int] = None,
        filename: Optional[str] = None,
    ) -> None:
        if errno:
            builtins.OSError.__init__(self, errno, _os.strerror(errno), filename)
        else:
            builtins.OSError.__init__(self, message)
        self.message = message
        self.source = source

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):
        return (type(self), (self.message, self.source, self.errno, self.filename))
