// The viewer of the pages quarn writes; inlined after three.js, its GLTFLoader and OrbitControls. It
// reads the model from the page itself (the GLB in base64 and the assembly tree as JSON) and never
// fetches anything. Triangles, lines and points are drawn as the GLB holds them.
(function () {
  'use strict';
  const status = document.getElementById('status');
  function fail(message) {
    status.textContent = message;
    document.body.dataset.state = 'failed';
  }
  let canvas;
  try {
    canvas = document.getElementById('view');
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
    const tree = JSON.parse(document.getElementById('tree').textContent);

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
      buildTree(tree, document.getElementById('tree-root'), objects, draw);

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
      if (construction.length > 0) {
        addConstructionSwitch(construction, draw);
      }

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
      resize();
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
    side.insertBefore(label, document.getElementById('tree-root'));
  }

  function buildTree(node, parent, objects, draw) {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'name';
    label.textContent = node.name || node.part || '(unnamed)';
    if (node.part && node.part !== node.name) {
      const part = document.createElement('span');
      part.className = 'part';
      part.textContent = ' ' + node.part;
      label.appendChild(part);
    }
    label.title = 'Show or hide';
    label.addEventListener('click', () => {
      const object = objects.get(node.node);
      if (!object) {
        return;
      }
      object.visible = !object.visible;
      item.classList.toggle('hidden', !object.visible);
      draw();
    });
    item.appendChild(label);
    if (node.children.length > 0) {
      const list = document.createElement('ul');
      for (const child of node.children) {
        buildTree(child, list, objects, draw);
      }
      item.appendChild(list);
    }
    parent.appendChild(item);
  }
})();
