"""Prints, as hex, the database key the program keeps in the Secret Service
of the session bus it is given, for the peer that reads the same file."""
import sys

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

schema = Secret.Schema.new(
    "eu.talvoris.app.Credential",
    Secret.SchemaFlags.NONE,
    {"service": Secret.SchemaAttributeType.STRING, "user": Secret.SchemaAttributeType.STRING},
)
service = Secret.Service.get_sync(Secret.ServiceFlags.OPEN_SESSION, None)
items = service.search_sync(
    schema,
    {"service": "eu.talvoris.app", "user": "database-key"},
    Secret.SearchFlags.LOAD_SECRETS | Secret.SearchFlags.UNLOCK,
    None,
)
if not items:
    sys.exit("no database key in the Secret Service")
print(bytes(items[0].get_secret().get()).hex())
