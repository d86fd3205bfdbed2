// The viewer of the pages quarn writes; inlined after three.js, its GLTFLoader and OrbitControls. It
// reads the model from the page itself (the GLB in base64, the title and the assembly tree as JSON) and
// never fetches anything. Triangles, lines and points are drawn as the GLB holds them.
//
// Names come from the file: they reach the document only as text (textContent, createTextNode), never
// as HTML.
(function () {
  'use strict';
  const status = document.getElementById('status');
  function fail(message) {
    status.textContent = message;
    document.body.dataset.state = 'failed';
  }
  // Linear RGB: an orange once the renderer turns it into sRGB.
  const HighlightColor = 0xff3c00;
  let canvas;
  try {
    canvas = document.getElementById('view');
    const data = JSON.parse(document.getElementById('data').textContent);
    if (typeof data.title === 'string' && data.title !== '') {
      document.title = data.title;
      document.getElementById('title').textContent = data.title;
    }
    const renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
    renderer.setPixelRatio(window.devicePixelRatio || 1);
    renderer.outputEncoding = THREE.sRGBEncoding;
    const scene = new THREE.Scene();
    scene.background = new THREE.Color(0xf4f5f7);
    scene.add(new THREE.HemisphereLight(0xffffff, 0x303040, 0.45));
    const camera = new THREE.PerspectiveCamera(40, 1, 0.001, 1000);
    const light = new THREE.DirectionalLight(0xffffff, 0.9);
    light.position.set(1, 2, 3);
    camera.add(light);
    // The light follows the camera: its target moves with the view centre below.
    scene.add(light.target);
    scene.add(camera);
    const controls = new THREE.OrbitControls(camera, canvas);
    controls.enableDamping = false;

    function resize() {
      const w = canvas.clientWidth;
      const h = canvas.clientHeight;
      renderer.setSize(w, h, false);
      camera.aspect = w / Math.max(h, 1);
      camera.updateProjectionMatrix();
      draw();
    }
    function draw() {
      renderer.render(scene, camera);
    }
    controls.addEventListener('change', draw);
    window.addEventListener('resize', resize);

    const text = atob(document.getElementById('model').textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      bytes[i] = text.charCodeAt(i);
    }

    new THREE.GLTFLoader().parse(bytes.buffer, '', (gltf) => {
      const root = gltf.scene;
      scene.add(root);
      // glTF node index → the object that shows it.
      const objects = new Map();
      root.traverse((object) => {
        const association = gltf.parser.associations.get(object);
        if (association && association.nodes !== undefined && !objects.has(association.nodes)) {
          objects.set(association.nodes, object);
        }
      });

      // Points are a few pixels wide (glTF's are one); construction geometry (coordinate systems, datum
      // planes: nodes marked so in their extras) starts hidden, with a switch above the tree.
      const construction = [];
      root.traverse((object) => {
        if (object.isPoints) {
          object.material.size = 4;
        }
        if (object.userData && object.userData.construction) {
          construction.push(object);
          object.visible = false;
        }
      });

      // Fit the view to what is shown: the whole bounding sphere in sight, seen from the front, a little
      // from above.
      const box = shownBox(root);
      if (box.isEmpty()) {
        box.setFromObject(root);
      }
      const sphere = box.getBoundingSphere(new THREE.Sphere());
      const radius = sphere.radius > 0 ? sphere.radius : 1;
      const distance = radius / Math.sin(THREE.MathUtils.degToRad(camera.fov / 2)) * 1.1;
      const direction = new THREE.Vector3(0.6, 0.5, 1).normalize();
      camera.position.copy(sphere.center).addScaledVector(direction, distance);
      camera.near = distance / 100;
      camera.far = distance * 100;
      controls.target.copy(sphere.center);
      light.target.position.copy(sphere.center);
      controls.update();

      const tree = new Tree(data.tree, objects, draw);
      if (construction.length > 0) {
        addConstructionSwitch(construction, draw);
      }
      // Annotations are drawn on layer 1, which the camera sees and the picker does not.
      camera.layers.enable(1);
      const annotations = new Annotations(data.annotations || [], objects, root, draw);
      const fit = { position: camera.position.clone(), target: controls.target.clone() };
      const views = new Views(data.views || [], objects, root, { camera, controls, light, radius, fit, tree,
                                                                  annotations, draw });
      new Picker(canvas, camera, root, tree, radius);
      resize();
      views.openDefault();
      status.textContent = '';
      document.body.dataset.state = 'ready';
    }, (error) => fail('The model cannot be shown: ' + (error && error.message ? error.message : error)));
  } catch (error) {
    fail('The model cannot be shown: ' + error.message);
  }

  // The box of the geometry that is visible (hidden objects and what is below them left out).
  function shownBox(root) {
    root.updateWorldMatrix(true, true);
    const box = new THREE.Box3();
    const piece = new THREE.Box3();
    root.traverseVisible((object) => {
      const geometry = object.geometry;
      if (!geometry || !geometry.attributes.position) {
        return;
      }
      if (!geometry.boundingBox) {
        geometry.computeBoundingBox();
      }
      box.union(piece.copy(geometry.boundingBox).applyMatrix4(object.matrixWorld));
    });
    return box;
  }

  function addConstructionSwitch(objects, draw) {
    const label = document.createElement('label');
    label.id = 'construction';
    label.style.display = 'block';
    label.style.margin = '0 0 0.5em';
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = false;
    box.addEventListener('change', () => {
      for (const object of objects) {
        object.visible = box.checked;
      }
      draw();
    });
    label.appendChild(box);
    label.appendChild(document.createTextNode(' Construction geometry (' + objects.length + ')'));
    const side = document.getElementById('side');
    side.insertBefore(label, document.getElementById('filter'));
  }

  // Whether the object and everything above it are shown.
  function shown(object) {
    for (; object; object = object.parent) {
      if (!object.visible) {
        return false;
      }
    }
    return true;
  }

  // The assembly tree beside the view. A node is listed by its instance's name, else its part's; a node
  // with neither is left out and its children take its place. The first two levels are open, the rest
  // collapsed; a filter box shows the rows whose names hold what is typed, with the rows above them.
  // Clicking a name shows or hides that node; the row of the node under the pointer is highlighted.
  class Tree {
    constructor(data, objects, draw) {
      this.objects = objects;
      this.draw = draw;
      this.rows = [];
      // The object of every node, listed or not → its row (null for a node left out).
      this.rowOfObject = new Map();
      this.rowOfNode = new Map();
      this.selected = null;
      this.hovered = null;
      this.fromView = false;
      this.highlighted = [];
      this.highlightMaterials = new Map();
      const list = document.getElementById('tree-root');
      this.add(data, list, 0, null);
      const details = document.createElement('div');
      details.id = 'details';
      document.getElementById('side').appendChild(details);

      const filter = document.createElement('input');
      filter.id = 'filter';
      filter.type = 'search';
      filter.placeholder = 'Filter';
      filter.setAttribute('aria-label', 'Filter the parts by name');
      filter.addEventListener('input', () => this.filter(filter.value));
      document.getElementById('side').insertBefore(filter, list);
    }

    add(node, list, depth, parentRow) {
      const object = this.objects.get(node.node);
      const name = node.name || node.part || '';
      let row = null;
      let childList = list;
      let childDepth = depth;
      if (name !== '') {
        row = { node, object, name, part: node.part || '', parent: parentRow, children: [], open: depth < 1 };
        row.item = document.createElement('li');
        const line = document.createElement('div');
        line.className = 'row';
        row.twist = document.createElement('span');
        row.twist.className = 'twist';
        line.appendChild(row.twist);
        const label = document.createElement('span');
        label.className = 'name';
        label.textContent = name;
        label.title = 'Show or hide';
        line.appendChild(label);
        if (node.part && node.part !== name) {
          const part = document.createElement('span');
          part.className = 'part';
          part.textContent = ' ' + node.part;
          line.appendChild(part);
        }
        label.addEventListener('click', () => this.toggleShown(row));
        row.twist.addEventListener('click', () => this.setOpen(row, !row.open));
        line.addEventListener('mouseenter', () => this.hover(object, row, false));
        line.addEventListener('mouseleave', () => this.hover(null, null, false));
        row.item.appendChild(line);
        childList = document.createElement('ul');
        childDepth = depth + 1;
        list.appendChild(row.item);
        this.rows.push(row);
        this.rowOfNode.set(node.node, row);
        if (parentRow) {
          parentRow.children.push(row);
        }
      }
      if (object && !this.rowOfObject.has(object)) {
        this.rowOfObject.set(object, row);
      }
      for (const child of node.children) {
        this.add(child, childList, childDepth, row || parentRow);
      }
      if (row) {
        if (childList.childElementCount > 0) {
          row.item.appendChild(childList);
        }
        this.setOpen(row, row.open);
      }
    }

    setOpen(row, open) {
      row.open = open;
      const branch = row.item.lastElementChild && row.item.lastElementChild.tagName === 'UL';
      row.twist.textContent = branch ? (open ? '\u25be' : '\u25b8') : '';
      row.item.classList.toggle('collapsed', branch && !open);
    }

    toggleShown(row) {
      if (!row.object) {
        return;
      }
      row.object.visible = !row.object.visible;
      row.item.classList.toggle('hidden', !row.object.visible);
      this.draw();
    }

    // Shows the rows whose name or part name holds `text` (any case) and the rows above them, opened;
    // an empty text brings back every row as it was.
    filter(text) {
      const wanted = text.toLowerCase();
      const visit = (row) => {
        let below = false;
        for (const child of row.children) {
          below = visit(child) || below;
        }
        if (wanted === '') {
          row.item.classList.remove('filtered-out');
          this.setOpen(row, row.open);
          return true;
        }
        const match = row.name.toLowerCase().includes(wanted) || row.part.toLowerCase().includes(wanted);
        row.item.classList.toggle('filtered-out', !match && !below);
        if (row.children.length > 0) {
          row.item.classList.toggle('collapsed', !below);
          row.twist.textContent = below ? '\u25be' : '\u25b8';
        }
        return match || below;
      };
      for (const row of this.rows) {
        if (!row.parent) {
          visit(row);
        }
      }
    }

    // The row of the node whose object holds `object` (null when that node is not listed), and that
    // node's object.
    find(object) {
      for (; object; object = object.parent) {
        if (this.rowOfObject.has(object)) {
          return { object, row: this.rowOfObject.get(object) };
        }
      }
      return { object: null, row: null };
    }

    // Highlights `object` in the view and `row` in the tree (either may be null: none). `fromView`: the
    // pointer is in the view, so the row is scrolled into sight.
    hover(object, row, fromView) {
      this.fromView = fromView;
      if (this.hovered === object) {
        return;
      }
      for (const [mesh, material] of this.highlighted) {
        mesh.material = material;
      }
      this.highlighted = [];
      for (const item of document.querySelectorAll('#tree-root li.hover, #tree-root li.hover-within')) {
        item.classList.remove('hover', 'hover-within');
      }
      this.hovered = object;
      if (object) {
        object.traverse((mesh) => {
          if (mesh.material && !mesh.userData.annotation) {
            this.highlighted.push([mesh, mesh.material]);
            mesh.material = Array.isArray(mesh.material) ? mesh.material.map((m) => this.highlight(m))
                                                         : this.highlight(mesh.material);
          }
        });
      }
      if (row) {
        row.item.classList.add('hover');
        for (let above = row.parent; above; above = above.parent) {
          if (!above.open) {
            above.item.classList.add('hover-within');
          }
        }
        if (fromView) {
          row.item.firstElementChild.scrollIntoView({ block: 'nearest' });
        }
      }
      this.draw();
    }

    // Shows or hides the node's object, with its row.
    setShown(node, shown) {
      const object = this.objects.get(node);
      if (object) {
        object.visible = shown;
      }
      const row = this.rowOfNode.get(node);
      if (row) {
        row.item.classList.toggle('hidden', !shown);
      }
    }

    // Marks `row` selected (null: none) and lists the attributes of its node and of the nodes above it.
    select(row) {
      if (this.selected) {
        this.selected.item.classList.remove('selected');
      }
      this.selected = row;
      const details = document.getElementById('details');
      details.replaceChildren();
      if (!row) {
        return;
      }
      row.item.classList.add('selected');
      for (let at = row; at; at = at.parent) {
        const attributes = at.node.attributes || [];
        if (attributes.length === 0) {
          continue;
        }
        const heading = document.createElement('div');
        heading.className = 'name';
        heading.textContent = at.name;
        details.appendChild(heading);
        const table = document.createElement('table');
        for (const [group, name, value] of attributes) {
          const line = table.insertRow();
          const key = line.insertCell();
          key.className = 'key';
          key.textContent = group && group !== name ? group + ' / ' + name : name;
          const cell = line.insertCell();
          cell.className = 'value';
          cell.textContent = value;
        }
        details.appendChild(table);
      }
    }

    // The highlighted twin of a material, made once: materials are shared between parts.
    highlight(material) {
      let twin = this.highlightMaterials.get(material);
      if (!twin) {
        twin = material.clone();
        if (twin.color) {
          twin.color.setHex(HighlightColor);
        }
        if (twin.emissive) {
          twin.emissive.setHex(HighlightColor);
          twin.emissiveIntensity = 0.25;
        }
        this.highlightMaterials.set(material, twin);
      }
      return twin;
    }
  }

  // Highlights the node under the pointer (the nearest shown triangle, line or point), once a frame.
  class Picker {
    constructor(canvas, camera, root, tree, radius) {
      const raycaster = new THREE.Raycaster();
      raycaster.params.Line.threshold = radius * 0.01;
      raycaster.params.Points.threshold = radius * 0.01;
      const pointer = new THREE.Vector2();
      let pending = null;
      const pick = () => {
        const event = pending;
        pending = null;
        if (event === 'leave') {
          // The pointer may have gone onto a row, which highlights its own part.
          if (tree.fromView) {
            tree.hover(null, null, true);
          }
          return;
        }
        const bounds = canvas.getBoundingClientRect();
        pointer.set((event.clientX - bounds.left) / bounds.width * 2 - 1,
                    -((event.clientY - bounds.top) / bounds.height) * 2 + 1);
        raycaster.setFromCamera(pointer, camera);
        const hit = raycaster.intersectObject(root, true).find((h) => shown(h.object));
        const found = hit ? tree.find(hit.object) : { object: null, row: null };
        tree.hover(found.object, found.row, true);
      };
      const schedule = (event) => {
        if (pending === null) {
          requestAnimationFrame(pick);
        }
        pending = event;
      };
      canvas.addEventListener('pointermove', (event) => {
        // Not while the view is dragged round.
        if (event.buttons === 0) {
          schedule({ clientX: event.clientX, clientY: event.clientY });
        }
      });
      canvas.addEventListener('pointerleave', () => schedule('leave'));
      // A click (not a drag) selects the node under the pointer, or none.
      let down = null;
      canvas.addEventListener('pointerdown', (event) => {
        down = { x: event.clientX, y: event.clientY };
      });
      canvas.addEventListener('pointerup', (event) => {
        if (!down || Math.abs(event.clientX - down.x) + Math.abs(event.clientY - down.y) > 4) {
          return;
        }
        const bounds = canvas.getBoundingClientRect();
        pointer.set((event.clientX - bounds.left) / bounds.width * 2 - 1,
                    -((event.clientY - bounds.top) / bounds.height) * 2 + 1);
        raycaster.setFromCamera(pointer, camera);
        const hit = raycaster.intersectObject(root, true).find((h) => shown(h.object));
        tree.select(hit ? tree.find(hit.object).row : null);
      });
    }
  }
  // The annotations of the model: lines, filled triangles and points in their holder's coordinates,
  // drawn at each node that holds them, with a switch above the tree. A saved view decides which are
  // drawn; the switch turns them all off.
  class Annotations {
    constructor(list, objects, root, draw) {
      this.draw = draw;
      this.groups = [];
      // What the file marks hidden is drawn only where a view shows it.
      this.marked = list.map((a) => a.shown !== false);
      this.shown = this.marked.slice();
      this.on = true;
      for (const annotation of list) {
        const places = [];
        for (const node of annotation.nodes) {
          const group = makeAnnotation(annotation);
          (objects.get(node) || root).add(group);
          places.push(group);
        }
        this.groups.push(places);
      }
      if (list.length > 0) {
        const label = document.createElement('label');
        label.id = 'annotations';
        label.style.display = 'block';
        label.style.margin = '0 0 0.5em';
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.checked = true;
        box.addEventListener('change', () => {
          this.on = box.checked;
          this.update();
        });
        label.appendChild(box);
        label.appendChild(document.createTextNode(' Annotations (' + list.length + ')'));
        const side = document.getElementById('side');
        side.insertBefore(label, document.getElementById('filter'));
      }
      this.update();
    }

    // Draws exactly the annotations of `indexes` (null: those the file does not mark hidden).
    show(indexes) {
      this.shown = indexes ? this.groups.map((_, i) => indexes.includes(i)) : this.marked.slice();
      this.update();
    }

    update() {
      this.groups.forEach((places, i) => {
        for (const group of places) {
          group.visible = this.on && this.shown[i];
        }
      });
      this.draw();
    }
  }

  function makeAnnotation(annotation) {
    const group = new THREE.Group();
    group.name = annotation.name;
    const color = (rgb) => new THREE.Color(rgb[0], rgb[1], rgb[2]);
    const geometry = (points) => {
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.Float32BufferAttribute(points, 3));
      return g;
    };
    for (const [rgb, points] of annotation.lines || []) {
      group.add(new THREE.Line(geometry(points), new THREE.LineBasicMaterial({ color: color(rgb) })));
    }
    for (const [rgb, points] of annotation.triangles || []) {
      group.add(new THREE.Mesh(geometry(points),
                               new THREE.MeshBasicMaterial({ color: color(rgb), side: THREE.DoubleSide })));
    }
    for (const [rgb, points] of annotation.points || []) {
      group.add(new THREE.Points(geometry(points),
                                 new THREE.PointsMaterial({ color: color(rgb), size: 4, sizeAttenuation: false })));
    }
    for (const text of annotation.texts || []) {
      for (const mesh of makeText(...text)) {
        group.add(mesh);
      }
    }
    group.traverse((object) => {
      object.layers.set(1);
      object.userData.annotation = true;
    });
    return group;
  }

  // A text in its box (origin + a·x + b·y for a in [0, width], b in [0, height]), painted on a canvas (as
  // text, never as markup) and drawn on both sides, read the right way round from each.
  function makeText(rgb, text, origin, x, y, width, height) {
    const o = new THREE.Vector3().fromArray(origin);
    const across = new THREE.Vector3().fromArray(x).multiplyScalar(width);
    const up = new THREE.Vector3().fromArray(y).multiplyScalar(height);
    if (!(across.length() > 0 && up.length() > 0) || text === '') {
      return [];
    }
    const lines = text.split(/\r\n|\r|\n/);
    const line = 32; // pixels a line
    const canvas = document.createElement('canvas');
    canvas.height = line * lines.length;
    canvas.width = Math.min(2048, Math.max(8, Math.round(canvas.height * across.length() / up.length())));
    const context = canvas.getContext('2d');
    const [r, g, b] = rgb.map((c) => Math.round(Math.min(Math.max(c, 0), 1) * 255));
    context.fillStyle = `rgb(${r}, ${g}, ${b})`;
    context.textBaseline = 'middle';
    lines.forEach((text, i) => {
      context.font = `${line * 0.8}px sans-serif`;
      const measured = context.measureText(text).width;
      if (measured > canvas.width) {
        context.font = `${line * 0.8 * canvas.width / measured}px sans-serif`;
      }
      context.fillText(text, 0, (i + 0.5) * line);
    });
    const texture = new THREE.CanvasTexture(canvas);
    texture.encoding = THREE.sRGBEncoding;
    const corners = [o, o.clone().add(across), o.clone().add(across).add(up), o.clone().add(up)];
    const positions = corners.flatMap((p) => [p.x, p.y, p.z]);
    const face = (uv, index) => {
      const g = new THREE.BufferGeometry();
      g.setAttribute('position', new THREE.Float32BufferAttribute(positions, 3));
      g.setAttribute('uv', new THREE.Float32BufferAttribute(uv, 2));
      g.setIndex(index);
      return new THREE.Mesh(g, new THREE.MeshBasicMaterial({ map: texture, transparent: true, depthWrite: false }));
    };
    return [face([0, 0, 1, 0, 1, 1, 0, 1], [0, 1, 2, 0, 2, 3]), face([1, 0, 0, 0, 0, 1, 1, 1], [0, 2, 1, 0, 3, 2])];
  }

  // The saved views, listed above the tree (the default first); clicking one moves the camera to it
  // and shows what it shows: its annotations, the parts it shows or hides and where it moves them. The
  // page opens in the default view.
  class Views {
    constructor(list, objects, root, view) {
      this.list = list.slice().sort((a, b) => (b.default ? 1 : 0) - (a.default ? 1 : 0));
      this.objects = objects;
      this.root = root;
      this.view = view;
      // What the views change, as it was: each view starts from it.
      this.original = new Map();
      for (const saved of this.list) {
        for (const node of [...(saved.show || []), ...(saved.hide || []), ...(saved.place || []).map((p) => p[0])]) {
          const object = objects.get(node);
          if (object && !this.original.has(node)) {
            this.original.set(node, { visible: object.visible, position: object.position.clone(),
                                      quaternion: object.quaternion.clone(), scale: object.scale.clone() });
          }
        }
      }
      if (this.list.length === 0) {
        return;
      }
      const box = document.createElement('div');
      box.id = 'views';
      this.list.forEach((saved) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = saved.name || '(view)';
        button.addEventListener('click', () => this.open(saved, button));
        saved.button = button;
        box.appendChild(button);
      });
      const side = document.getElementById('side');
      side.insertBefore(box, side.querySelector('#annotations') || document.getElementById('filter'));
    }

    openDefault() {
      const first = this.list.find((saved) => saved.default);
      if (first) {
        this.open(first);
      }
    }

    open(saved) {
      const { camera, controls, light, radius, fit, tree, annotations, draw } = this.view;
      if (!saved.camera || !this.aim(saved.camera, this.objects.get(saved.node) || this.root)) {
        camera.position.copy(fit.position);
        controls.target.copy(fit.target);
      }
      light.target.position.copy(controls.target);
      const distance = camera.position.distanceTo(controls.target);
      camera.near = Math.max(distance - radius * 4, distance / 1000);
      camera.far = distance + radius * 4;
      camera.updateProjectionMatrix();
      controls.update();
      annotations.show(saved.annotations || null);
      for (const [node, was] of this.original) {
        const object = this.objects.get(node);
        tree.setShown(node, was.visible);
        object.position.copy(was.position);
        object.quaternion.copy(was.quaternion);
        object.scale.copy(was.scale);
      }
      for (const node of saved.show || []) {
        tree.setShown(node, true);
      }
      for (const node of saved.hide || []) {
        tree.setShown(node, false);
      }
      // Moved (an exploded view): the placement in the parent's coordinates.
      for (const [node, matrix] of saved.place || []) {
        const object = this.objects.get(node);
        if (object && matrix.every((v) => isFinite(v))) {
          new THREE.Matrix4().fromArray(matrix).decompose(object.position, object.quaternion, object.scale);
        }
      }
      for (const other of this.list) {
        other.button.classList.toggle('current', other === saved);
      }
      draw();
    }

    // Puts the camera where the saved one is, in the holder's coordinates: an orthographic camera as a
    // perspective one far enough back to show its half-height. False when it makes no frame.
    aim(saved, holder) {
      const { camera, controls } = this.view;
      holder.updateWorldMatrix(true, false);
      const m = holder.matrixWorld;
      const position = new THREE.Vector3().fromArray(saved.position).applyMatrix4(m);
      const target = new THREE.Vector3().fromArray(saved.target).applyMatrix4(m);
      const up = new THREE.Vector3().fromArray(saved.up).transformDirection(m);
      const forward = target.clone().sub(position);
      if (!(forward.lengthSq() > 0) || !(up.lengthSq() > 0) || !(forward.clone().cross(up).lengthSq() > 0)) {
        return false;
      }
      forward.normalize();
      if (saved.orthographic) {
        const half = Math.abs(saved.y_size) * new THREE.Vector3().setFromMatrixScale(m).x;
        if (!(half > 0) || !isFinite(half)) {
          return false;
        }
        camera.fov = 40;
        position.copy(target).addScaledVector(forward, -half / Math.tan(THREE.MathUtils.degToRad(camera.fov / 2)));
      } else {
        camera.fov = saved.y_size > 0 && saved.y_size < Math.PI ? THREE.MathUtils.radToDeg(saved.y_size) : 40;
      }
      camera.up.copy(up);
      camera.position.copy(position);
      controls.target.copy(target);
      camera.lookAt(target);
      return true;
    }
  }
})();
