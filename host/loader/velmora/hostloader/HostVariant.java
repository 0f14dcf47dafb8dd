package velmora.hostloader;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.HashSet;
import java.util.Set;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;

/**
 * Loads a copy of the stand-in host from its jar, in a class loader of its own, with
 * the named static methods of HostActivity left out, so that the library meets a host
 * that lacks them. Keep the host jar itself off the class path: the library looks
 * the activity class up through the loader of the copy it was attached to.
 */
public final class HostVariant extends ClassLoader {
    private static final String PACKAGE = "velmora.host.";
    private static final String ACTIVITY = "velmora.host.HostActivity";

    private final String jarPath;
    private final Set<String> missing;

    private HostVariant(String jarPath, Set<String> missing) {
        super(ClassLoader.getPlatformClassLoader());
        this.jarPath = jarPath;
        this.missing = missing;
    }

    /**
     * A fresh copy of the host from hostJar without the methods in missing (names,
     * comma-separated; all overloads of a name go). Returns the copy's HostBoot class.
     */
    public static Class<?> load(String hostJar, String missing) throws ClassNotFoundException {
        Set<String> names = new HashSet<>();
        for (String n : missing.split(",")) {
            if (!n.trim().isEmpty()) names.add(n.trim());
        }
        return Class.forName(PACKAGE + "HostBoot", true, new HostVariant(hostJar, names));
    }

    @Override
    protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
        if (!name.startsWith(PACKAGE)) return super.loadClass(name, resolve);
        synchronized (getClassLoadingLock(name)) {
            Class<?> c = findLoadedClass(name);
            if (c == null) c = findClass(name);
            if (resolve) resolveClass(c);
            return c;
        }
    }

    @Override
    protected Class<?> findClass(String name) throws ClassNotFoundException {
        byte[] bytes;
        try (JarFile jar = new JarFile(jarPath)) {
            ZipEntry entry = jar.getEntry(name.replace('.', '/') + ".class");
            if (entry == null) throw new ClassNotFoundException(name);
            try (InputStream in = jar.getInputStream(entry)) {
                bytes = in.readAllBytes();
            }
            if (name.equals(ACTIVITY)) bytes = withoutMethods(bytes, missing);
        } catch (IOException e) {
            throw new ClassNotFoundException(name, e);
        }
        return defineClass(name, bytes, 0, bytes.length);
    }

    /** The class file with every method of the given names left out; nothing else changes. */
    static byte[] withoutMethods(byte[] classFile, Set<String> names) throws IOException {
        if (names.isEmpty()) return classFile;
        DataInputStream in = new DataInputStream(new ByteArrayInputStream(classFile));
        ByteArrayOutputStream buffer = new ByteArrayOutputStream(classFile.length);
        DataOutputStream out = new DataOutputStream(buffer);
        copy(in, out, 8);  // magic, minor and major version
        int count = in.readUnsignedShort();
        out.writeShort(count);
        String[] texts = new String[count];
        for (int i = 1; i < count; i++) {
            int tag = in.readUnsignedByte();
            out.writeByte(tag);
            switch (tag) {
                case 1: {  // Utf8
                    String text = in.readUTF();
                    texts[i] = text;
                    out.writeUTF(text);
                    break;
                }
                case 7: case 8: case 16: case 19: case 20:  // Class, String, MethodType, Module, Package
                    copy(in, out, 2);
                    break;
                case 15:  // MethodHandle
                    copy(in, out, 3);
                    break;
                case 3: case 4: case 9: case 10: case 11: case 12: case 17: case 18:
                    copy(in, out, 4);
                    break;
                case 5: case 6:  // Long and Double take two slots
                    copy(in, out, 8);
                    i++;
                    break;
                default:
                    throw new IOException("unknown constant pool tag " + tag);
            }
        }
        copy(in, out, 6);  // access flags, this class, super class
        int interfaces = in.readUnsignedShort();
        out.writeShort(interfaces);
        copy(in, out, 2 * interfaces);
        int fields = in.readUnsignedShort();
        out.writeShort(fields);
        for (int i = 0; i < fields; i++) out.write(member(in));

        int methods = in.readUnsignedShort();
        ByteArrayOutputStream kept = new ByteArrayOutputStream();
        int keptCount = 0;
        for (int i = 0; i < methods; i++) {
            byte[] m = member(in);
            int nameIndex = ((m[2] & 0xff) << 8) | (m[3] & 0xff);
            if (names.contains(texts[nameIndex])) continue;
            kept.write(m);
            keptCount++;
        }
        out.writeShort(keptCount);
        kept.writeTo(out);
        in.transferTo(out);  // class attributes
        out.flush();
        return buffer.toByteArray();
    }

    // A field or method entry: flags, name, descriptor and its attributes.
    private static byte[] member(DataInputStream in) throws IOException {
        ByteArrayOutputStream buffer = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(buffer);
        copy(in, out, 6);
        int attributes = in.readUnsignedShort();
        out.writeShort(attributes);
        for (int i = 0; i < attributes; i++) {
            copy(in, out, 2);
            int length = in.readInt();
            out.writeInt(length);
            copy(in, out, length);
        }
        out.flush();
        return buffer.toByteArray();
    }

    private static void copy(DataInputStream in, DataOutputStream out, int n) throws IOException {
        byte[] bytes = new byte[n];
        in.readFully(bytes);
        out.write(bytes);
    }
}
